# cmake -DTABLE=FILE -DROOT=DIR -P CheckIncludes.cmake
#
# Holds every library to the folders of ours and the outside headers it may
# use. The allowed lists come from the layout table in TABLE (Markdown;
# docs/development.md for the tree): each row whose first column is a
# folder `src/NAME/` names, in its last column, the folders of ours
# (`platform`, `ports/posix`, ...) and the outside groups below (`Qt`,
# `POSIX`, ...) the folder's files may include, separated by commas or
# semicolons, a remark in parentheses ignored; "nothing of ours" names
# none. Under ROOT (the tree's src/), every .h and .cpp belongs to the row
# of the longest folder that holds it; each include from a folder of ours
# (other than its own) or from an outside group that its row does not name
# is reported with its file, line and header, as is a file that no row
# holds, an include from a folder that no row names, and a word of the
# table that is neither a folder nor a group; then the check fails.

cmake_minimum_required(VERSION 3.20)

if(NOT TABLE OR NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DTABLE=FILE -DROOT=DIR -P CheckIncludes.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The outside groups, by the angle-bracket headers that belong to them. The
# standard library's headers and the compilers' own (intrinsics) are in no
# group: every library may use them.
set(velsker_groups Qt X11 SDL2 FluidSynth libcurl zlib libpng Emscripten POSIX Windows)
set(group_Qt "^Q[A-Za-z]+$" "^Qt[A-Za-z]*/")
set(group_X11 "^xcb/" "^X11/")
set(group_SDL2 "^SDL")
set(group_FluidSynth "^fluidsynth")
set(group_libcurl "^curl/")
set(group_zlib "^zlib\\.h$")
set(group_libpng "^png\\.h$")
set(group_Emscripten "^emscripten")
set(group_POSIX "^unistd\\.h$" "^sys/" "^dlfcn\\.h$" "^pthread\\.h$" "^fcntl\\.h$" "^dirent\\.h$" "^spawn\\.h$"
    "^signal\\.h$" "^malloc\\.h$" "^poll\\.h$" "^netinet/" "^arpa/")
set(group_Windows "^windows\\.h$" "^Windows\\.h$")

set(faults 0)

# The rows: folders and their raw lists, read before any is checked, so that
# a list may name a folder whose row comes later.
file(STRINGS "${TABLE}" table_lines)
set(folders)
foreach(line IN LISTS table_lines)
    if(NOT line MATCHES "^\\| `src/([^`]+)/` \\|")
        continue()
    endif()
    set(folder "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "\\|[ \t]*$" "" row "${line}")
    string(REGEX REPLACE "^.*\\|" "" uses "${row}")
    string(REGEX REPLACE "\\([^)]*\\)" "" uses "${uses}")
    string(REPLACE ";" "," uses "${uses}")
    string(REPLACE "," ";" uses "${uses}")
    list(APPEND folders "${folder}")
    set("raw_${folder}" "${uses}")
endforeach()
list(LENGTH folders row_count)
if(row_count EQUAL 0)
    message(FATAL_ERROR "${TABLE}: no row names a folder `src/NAME/`")
endif()

foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY "${ROOT}/${folder}")
        message("${TABLE}: the row of src/${folder}/ names no folder under ${ROOT}")
        math(EXPR faults "${faults} + 1")
    endif()
    set("ours_${folder}")
    set("outside_${folder}")
    foreach(word IN LISTS "raw_${folder}")
        string(STRIP "${word}" word)
        string(REPLACE "`" "" word "${word}")
        if(word STREQUAL "" OR word STREQUAL "nothing of ours")
            continue()
        endif()
        if(word IN_LIST folders)
            list(APPEND "ours_${folder}" "${word}")
        elseif(word IN_LIST velsker_groups)
            list(APPEND "outside_${folder}" "${word}")
        else()
            message("${TABLE}: the row of src/${folder}/ names \"${word}\", neither a folder of the table nor a group of headers")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

# The folder of the table that holds PATH (relative to ROOT), the longest
# one; empty when none does.
function(velsker_row_of path out)
    set(best "")
    string(LENGTH "" best_length)
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}/" length)
        string(SUBSTRING "${path}" 0 ${length} start)
        if(start STREQUAL "${folder}/" AND length GREATER best_length)
            set(best "${folder}")
            set(best_length ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files "${ROOT}/*.h" "${ROOT}/*.cpp")
list(LENGTH files count)
if(count EQUAL 0)
    message(FATAL_ERROR "no sources under ${ROOT}")
endif()

foreach(path IN LISTS files)
    file(RELATIVE_PATH name "${ROOT}" "${path}")
    velsker_row_of("${name}" own)
    if(own STREQUAL "")
        message("${name}: in no folder of the table")
        math(EXPR faults "${faults} + 1")
        continue()
    endif()
    file(STRINGS "${path}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(open "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        set(why "")
        if(open STREQUAL "\"")
            velsker_row_of("${header}" used)
            if(used STREQUAL "")
                set(why " from no folder of the table")
            elseif(NOT used STREQUAL own AND NOT used IN_LIST "ours_${own}")
                set(why ", which src/${own}/ may not use")
            endif()
            set(shown "\"${header}\"")
        else()
            foreach(group IN LISTS velsker_groups)
                foreach(pattern IN LISTS "group_${group}")
                    if(header MATCHES "${pattern}" AND NOT group IN_LIST "outside_${own}")
                        set(why " (${group}), which src/${own}/ may not use")
                    endif()
                endforeach()
            endforeach()
            set(shown "<${header}>")
        endif()
        if(NOT why STREQUAL "")
            message("${name}:${number}: includes ${shown}${why}")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

if(faults GREATER 0)
    message(FATAL_ERROR "${faults} fault(s) against the layout table of ${TABLE}")
endif()
message(STATUS "${count} files in ${row_count} folders include only what the table allows")
