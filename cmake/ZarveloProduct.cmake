# The product-definition unit, compiled once per deliverable with that deliverable's build identity. The
# identifiers (class GUID, host type code, 16-byte identifier) are stored in saved projects: once released they
# never change.
#
# zarvelo_product_unit(<build>) defines the object library ZarveloProduct<build>, which a deliverable or a test
# program links whole; builds: Mono, Dual, Stereo.
function(zarvelo_product_unit build)
    if(build STREQUAL "Mono")
        set(variant "Mono")
        set(channels 1)
        set(guid "{9127B053-6E7D-4F0E-ABCF-2A795D56BF76}")
        set(type_id "tp44")
        set(unique_id "0xE8,0xE5,0x39,0x3C,0xAD,0x53,0x49,0xC8,0xBA,0x36,0x51,0xEB,0x1A,0x0B,0xAB,0xD7")
        set(top_object "PluginsFilters::CZarvelo")
        set(top_header "PluginsFilters/CZarvelo.h")
    elseif(build STREQUAL "Dual")
        set(variant "Dual")
        set(channels 2)
        set(guid "{EFF6E00F-2650-4B41-AEB6-89D2F541E0AC}")
        set(type_id "p32f")
        set(unique_id "0xB0,0x2B,0xD1,0xDA,0x67,0x08,0x4C,0x23,0xB5,0x2F,0x19,0x92,0x88,0x32,0x68,0xC5")
        set(top_object "PluginsFilters::CDualZarvelo")
        set(top_header "PluginsFilters/CDualZarvelo.h")
    elseif(build STREQUAL "Stereo")
        set(variant "Stereo")
        set(channels 2)
        set(guid "{0F07051A-C38E-44FC-9CA4-50F48D8FED64}")
        set(type_id "t7m7")
        set(unique_id "0xEF,0x67,0x46,0x04,0x7E,0xB5,0x4A,0xF7,0xA4,0xD8,0x04,0xC1,0xF5,0x0F,0x64,0x1F")
        set(top_object "PluginsFilters::CStereoZarvelo")
        set(top_header "PluginsFilters/CStereoZarvelo.h")
    else()
        message(FATAL_ERROR "zarvelo_product_unit: no identity for the build '${build}'")
    endif()

    set(target ZarveloProduct${build})
    add_library(${target} OBJECT "${PROJECT_SOURCE_DIR}/Source/PluginsFilters/Product/ProductDefinition.cpp")
    target_link_libraries(${target} PUBLIC PluginsFilters)
    _pellam_framework_pch(${target})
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
