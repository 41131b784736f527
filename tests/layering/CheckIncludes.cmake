# cmake -DROOT=DIR -DFOLDERS="a;b" [-DFLAT="c"] -P CheckIncludes.cmake
#
# The platform-neutral libraries reach the platform only through the
# interfaces in src/platform: no file under FOLDERS (searched to any depth)
# or directly in FLAT includes a toolkit's, a sound or synthesiser
# library's, an HTTP library's, zlib's, libpng's or a POSIX-only header,
# nor anything from an adapter's folder (platform/<adapter>/...). Every
# such include is named with its file and line, and the check fails.

if(NOT ROOT OR NOT FOLDERS)
    message(FATAL_ERROR "usage: cmake -DROOT=DIR -DFOLDERS=a;b [-DFLAT=c] -P CheckIncludes.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Angle-bracket headers that belong to a platform: Qt's classes and
# modules, SDL, FluidSynth, curl, zlib, libpng, Emscripten, and the POSIX
# and Windows system headers.
set(forbidden_system
    "^Q[A-Za-z]+$" "^Qt[A-Za-z]*/" "^SDL" "^fluidsynth" "^curl/" "^zlib\\.h$" "^png\\.h$" "^emscripten"
    "^unistd\\.h$" "^sys/" "^dlfcn\\.h$" "^pthread\\.h$" "^fcntl\\.h$" "^dirent\\.h$" "^windows\\.h$")

set(files)
foreach(folder IN LISTS FOLDERS)
    if(NOT IS_DIRECTORY "${ROOT}/${folder}")
        message(FATAL_ERROR "no folder ${ROOT}/${folder}")
    endif()
    file(GLOB_RECURSE found "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    list(APPEND files ${found})
endforeach()
foreach(folder IN LISTS FLAT)
    file(GLOB found "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    list(APPEND files ${found})
endforeach()
list(LENGTH files count)
if(count EQUAL 0)
    message(FATAL_ERROR "no sources under ${ROOT} in ${FOLDERS}")
endif()

set(faults 0)
foreach(path IN LISTS files)
    file(RELATIVE_PATH name "${ROOT}" "${path}")
    file(STRINGS "${path}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(open "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        set(bad FALSE)
        if(header MATCHES "^(ports|programs)/")
            set(bad TRUE)
        elseif(open STREQUAL "<")
            foreach(pattern IN LISTS forbidden_system)
                if(header MATCHES "${pattern}")
                    set(bad TRUE)
                endif()
            endforeach()
        endif()
        if(bad)
            if(open STREQUAL "<")
                set(shown "<${header}>")
            else()
                set(shown "\"${header}\"")
            endif()
            message("${name}:${number}: includes ${shown}")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

if(faults GREATER 0)
    message(FATAL_ERROR "${faults} include(s) reach past the platform's interfaces")
endif()
message(STATUS "${count} files include only the platform's interfaces")
