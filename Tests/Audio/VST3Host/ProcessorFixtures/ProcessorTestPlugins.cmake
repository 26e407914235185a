# pellam_vst3_processor_test_plugins(<test program>): the test plug-in of the hosted processor tests, built as a
# "Name.vst3" bundle folder (its shared object in Contents/<machine>-linux), and its path handed to the program.
function(pellam_vst3_processor_test_plugins program)
    set(name VST3ProcessorTestPlugin)
    set(bundle "${CMAKE_CURRENT_BINARY_DIR}/${name}.vst3")
    pellam_bundle(${name} SOURCES "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ProcessorTestPlugin.cpp"
        AREAS PellamPlatformVST3 EXPORTS bundleEntry GetPluginFactory ProcessorTestPluginGetControl)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/Tests")
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name} SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${bundle}/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux")
    add_dependencies(${program} ${name})
    target_compile_definitions(${program} PRIVATE VST3_PROCESSOR_TEST_PLUGIN_PATH="${bundle}")
    target_include_directories(${program} PRIVATE "${PROJECT_SOURCE_DIR}/Tests")
endfunction()
