# The host test units: one unit's code (HostUnit.cpp, behaviour keyed by its description) in three component bundles
# of a folder of their own under the build tree, each with its Info dictionary and resources:
#   HostUnits.component: a unit of each kind, and units with factory presets and a bypass of their own;
#   TwoEffects.component: two effects among entries the registry or the host refuse;
#   ResourceUnit.component: an offline unit in its Info dictionary, its effect in a 'thng' resource.
# Beside them, HostUnitViews.bundle: the view factory classes that the units with views name (HostUnitViews.h); the
# tests register those units themselves.
# The adapter, discovery, slot-value and product tests register that folder.
function(pellam_au_host_units)
    if(TARGET AUHostUnits)
        return()
    endif()
    set(folder "${CMAKE_BINARY_DIR}/AUHostUnits")
    set(here "${PROJECT_SOURCE_DIR}/Tests/Audio/AUHost/HostUnits")
    set(machine "${CMAKE_HOST_SYSTEM_PROCESSOR}-linux")
    pellam_bundle(AUHostUnitViews SOURCES "${here}/HostUnitViewsBundle.cpp" EXPORTS PellamPlatformNativeEditors)
    target_include_directories(AUHostUnitViews PRIVATE "${PROJECT_SOURCE_DIR}/Tests")
    set_target_properties(AUHostUnitViews PROPERTIES OUTPUT_NAME HostUnitViews SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${folder}/HostUnitViews.bundle/Contents/${machine}")
    pellam_bundle(AUHostUnits SOURCES "${here}/HostUnit.cpp" EXPORTS HostUnitFactory)
    target_include_directories(AUHostUnits PRIVATE "${PROJECT_SOURCE_DIR}/Tests")
    target_compile_definitions(AUHostUnits PRIVATE HOST_UNIT_VIEWS_BUNDLE_PATH="${folder}/HostUnitViews.bundle")
    add_dependencies(AUHostUnits AUHostUnitViews)
    set_target_properties(AUHostUnits PROPERTIES OUTPUT_NAME HostUnits SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${folder}/HostUnits.component/Contents/${machine}")
    foreach(bundle HostUnits TwoEffects ResourceUnit)
        configure_file("${here}/${bundle}.plist" "${folder}/${bundle}.component/Contents/Info.plist" COPYONLY)
        if(EXISTS "${here}/${bundle}.rsrc")
            configure_file("${here}/${bundle}.rsrc" "${folder}/${bundle}.component/Contents/Resources/${bundle}.rsrc"
                COPYONLY)
        endif()
        if(NOT bundle STREQUAL "HostUnits")
            add_custom_command(TARGET AUHostUnits POST_BUILD
                COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}/${bundle}.component/Contents/${machine}"
                COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:AUHostUnits>"
                    "${folder}/${bundle}.component/Contents/${machine}/${bundle}.so"
                VERBATIM)
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY PELLAM_AU_HOST_UNITS_FOLDER "${folder}")
endfunction()

# Gives target the folder (AU_HOST_UNITS_FOLDER) and builds the units before it.
function(pellam_use_au_host_units target)
    pellam_au_host_units()
    get_property(folder GLOBAL PROPERTY PELLAM_AU_HOST_UNITS_FOLDER)
    add_dependencies(${target} AUHostUnits)
    target_compile_definitions(${target} PRIVATE AU_HOST_UNITS_FOLDER="${folder}")
endfunction()
