# The processor test unit, a component bundle of our own: "ProcessorUnit.component" in a folder of its own under the
# build tree, its Info dictionary listing the unit and its shared object where the bundle layout puts it. The
# processor tests and the hosting benchmark register that folder; the unit's control block and records are in
# ProcessorUnitProtocol.h.
function(pellam_au_processor_unit)
    if(TARGET AUProcessorUnit)
        return()
    endif()
    set(folder "${CMAKE_BINARY_DIR}/AUProcessorUnits")
    set(bundle "${folder}/ProcessorUnit.component")
    pellam_bundle(AUProcessorUnit SOURCES "${PROJECT_SOURCE_DIR}/Tests/Audio/AUHost/ProcessorUnits/ProcessorUnit.cpp"
        EXPORTS ProcessorUnitGetControl ProcessorUnitFactory)
    target_include_directories(AUProcessorUnit PRIVATE "${PROJECT_SOURCE_DIR}/Tests")
    set_target_properties(AUProcessorUnit PROPERTIES OUTPUT_NAME ProcessorUnit SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${bundle}/Contents/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux")
    file(WRITE "${bundle}/Contents/Info.plist" [=[<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>CFBundleExecutable</key>
    <string>ProcessorUnit</string>
    <key>AudioComponents</key>
    <array>
        <dict>
            <key>type</key>
            <string>aufx</string>
            <key>subtype</key>
            <string>Prc1</string>
            <key>manufacturer</key>
            <string>PrTs</string>
            <key>name</key>
            <string>Pellam Tests: Processor Unit</string>
            <key>factoryFunction</key>
            <string>ProcessorUnitFactory</string>
            <key>version</key>
            <integer>1</integer>
        </dict>
    </array>
</dict>
</plist>
]=])
    set_property(GLOBAL PROPERTY PELLAM_AU_PROCESSOR_UNIT_FOLDER "${folder}")
    set_property(GLOBAL PROPERTY PELLAM_AU_PROCESSOR_UNIT_PATH "${bundle}")
endfunction()

# Gives target the unit's folder and bundle path (AU_PROCESSOR_UNIT_FOLDER, AU_PROCESSOR_UNIT_PATH) and builds the
# unit before it.
function(pellam_use_au_processor_unit target)
    pellam_au_processor_unit()
    get_property(folder GLOBAL PROPERTY PELLAM_AU_PROCESSOR_UNIT_FOLDER)
    get_property(bundle GLOBAL PROPERTY PELLAM_AU_PROCESSOR_UNIT_PATH)
    add_dependencies(${target} AUProcessorUnit)
    target_compile_definitions(${target} PRIVATE AU_PROCESSOR_UNIT_FOLDER="${folder}"
        AU_PROCESSOR_UNIT_PATH="${bundle}")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/Tests")
endfunction()
