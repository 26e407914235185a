# pellam_vst3_processor_test_plugins(<program>): the test plug-in of the hosted processor's tests and benchmarks,
# built once as a "Name.vst3" bundle folder (its shared object in Contents/<machine>-linux), and its path handed to
# the program.
function(pellam_vst3_processor_test_plugins program)
    set(name VST3ProcessorTestPlugin)
    set(bundle "${PROJECT_BINARY_DIR}/VST3ProcessorTestPlugins/${name}.vst3")
    if(NOT TARGET ${name})
        pellam_bundle(${name} SOURCES "${PROJECT_SOURCE_DIR}/Tests/Audio/VST3Host/ProcessorFixtures/ProcessorTestPlugin.cpp"
            AREAS PellamPlatformVST3 EXPORTS bundleEntry GetPluginFactory ProcessorTestPluginGetControl)
        target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/Tests")
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name} SUFFIX ".so"
            LIBRARY_OUTPUT_DIRECTORY "${bundle}/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux")
    endif()
    add_dependencies(${program} ${name})
    target_compile_definitions(${program} PRIVATE VST3_PROCESSOR_TEST_PLUGIN_PATH="${bundle}")
    target_include_directories(${program} PRIVATE "${PROJECT_SOURCE_DIR}/Tests")
endfunction()
