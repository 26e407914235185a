# Runs the README's editor command as a new user types it and checks what it leaves: run with cmake -P and
# -DREADME=<README.md> -DBUILD=<the build folder> -DWORK=<a folder of the test's own>.
#
# The command is taken from README.md itself (its lines joined where they end in a backslash), so that the test
# follows the text. It runs from WORK, where "build/o2" leads to the build folder, so that the paths stay relative
# as README writes them. It must exit 0 and write mixer.png there, a PNG of the host window's size: the editor's
# size as the harness reports it, with the host's title bar and strip above it.
foreach(var README BUILD WORK)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ReadmeEditorCommand.cmake: ${var} is not set")
    endif()
endforeach()

# The host window's title bar (22 points) and the host's strip above the plug-in's view (24 points).
set(host_rows 46)

file(READ "${README}" text)
# Lines continued with a backslash joined (file(STRINGS) would read the backslash as an escape of the list).
string(REGEX REPLACE "\\\\\n[ \t]*" " " text "${text}")
set(start "\nbuild/o2/Tools/PluginHarness/PluginHarness --editor ")
string(REGEX MATCH "${start}\"build/o2/Bundles/QM Zarvelo 2 \\(Mono\\)\\.so\"[^\n]*" command "${text}")
string(STRIP "${command}" command)
if(command STREQUAL "")
    message(FATAL_ERROR "README.md has no line running the harness's editor mode over the mono bundle")
endif()
message(STATUS "README's command: ${command}")
if(NOT command MATCHES "--headless" OR NOT command MATCHES "--snapshot mixer\\.png$")
    message(FATAL_ERROR "README's editor command is not the headless one that writes mixer.png: ${command}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/build" "${WORK}/home")
file(CREATE_LINK "${BUILD}" "${WORK}/build/o2" SYMBOLIC RESULT linked)
if(NOT linked EQUAL 0)
    message(FATAL_ERROR "cannot link ${WORK}/build/o2 to ${BUILD}: ${linked}")
endif()

# A user of their own, away from the real home folder.
set(ENV{HOME} "${WORK}/home")
set(ENV{XDG_CONFIG_HOME} "${WORK}/home/.config")
unset(ENV{DISPLAY})
# The harness leaves the font library's caches to the process's end, as the harness's other tests say (a sanitized
# build would report them as leaks); every other finding of the sanitizers still fails the run.
if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
    set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
    set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
separate_arguments(arguments UNIX_COMMAND "${command}")
execute_process(COMMAND ${arguments} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
message(STATUS "${output}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the command exited with ${status}")
endif()
if(output MATCHES "modal session" OR output MATCHES "no scripted answer")
    message(FATAL_ERROR "a modal window came up (a load report or an alert)")
endif()
if(NOT output MATCHES "editor: ([0-9]+)x([0-9]+)")
    message(FATAL_ERROR "the harness reported no editor size")
endif()
set(editor_width ${CMAKE_MATCH_1})
math(EXPR window_height "${CMAKE_MATCH_2} + ${host_rows}")

set(picture "${WORK}/mixer.png")
if(NOT EXISTS "${picture}")
    message(FATAL_ERROR "no ${picture}")
endif()
# The PNG signature, then the IHDR chunk: width and height, 4 bytes each, most significant first.
file(READ "${picture}" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${picture} is not a PNG file")
endif()
file(READ "${picture}" size OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${size}" 0 8 width_hex)
string(SUBSTRING "${size}" 8 8 height_hex)
math(EXPR width "0x${width_hex}")
math(EXPR height "0x${height_hex}")
if(NOT width EQUAL editor_width OR NOT height EQUAL window_height)
    message(FATAL_ERROR
        "mixer.png is ${width} x ${height} pixels; the host window is ${editor_width} x ${window_height} points")
endif()
message(STATUS "mixer.png: ${width} x ${height}, the host window's size")
