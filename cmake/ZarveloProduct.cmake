# The product-definition unit, compiled once per deliverable with that deliverable's build identity. The
# identifiers (class GUID, host type code, 16-byte identifier) are stored in saved projects: once released they
# never change.
#
# zarvelo_product_unit(<build>) defines the object library ZarveloProduct<build>, which a deliverable or a test
# program links whole; builds: Mono.
function(zarvelo_product_unit build)
    if(build STREQUAL "Mono")
        set(variant "Mono")
        set(channels 1)
        set(guid "{9127B053-6E7D-4F0E-ABCF-2A795D56BF76}")
        set(type_id "tp44")
        set(unique_id "0xE8,0xE5,0x39,0x3C,0xAD,0x53,0x49,0xC8,0xBA,0x36,0x51,0xEB,0x1A,0x0B,0xAB,0xD7")
        set(top_object "PluginsFilters::CZarvelo")
        set(top_header "PluginsFilters/CZarvelo.h")
    else()
        message(FATAL_ERROR "zarvelo_product_unit: no identity for the build '${build}'")
    endif()

    set(target ZarveloProduct${build})
    add_library(${target} OBJECT "${PROJECT_SOURCE_DIR}/Source/PluginsFilters/Product/ProductDefinition.cpp")
    target_link_libraries(${target} PUBLIC PluginsFilters)
    target_compile_definitions(${target} PRIVATE
        "ZARVELO_PRODUCT_NAME=\"Quenmar's Zarvelo 2 (${variant})\""
        "ZARVELO_PRODUCT_SHORT_NAME=\"QM Zarvelo 2 (${variant})\""
        "ZARVELO_PLUGIN_NAME=\"${variant}\""
        "ZARVELO_CHANNELS_COUNT=${channels}"
        "ZARVELO_PRODUCT_GUID=\"${guid}\""
        "ZARVELO_RTAS_TYPE_ID=\"${type_id}\""
        "ZARVELO_UNIQUE_ID=${unique_id}"
        "ZARVELO_TOP_OBJECT=${top_object}"
        "ZARVELO_TOP_OBJECT_HEADER=\"${top_header}\"")
endfunction()
