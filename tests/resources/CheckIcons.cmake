# Runs tools/art/make_icons.py into a scratch folder and checks that it writes
# exactly the committed icons: the same files under icons/, each byte for
# byte. Called by CTest with PYTHON (python3, or a NOTFOUND value), ROOT (the
# repository) and WORK (a scratch folder).
if(NOT PYTHON OR NOT EXISTS "${PYTHON}")
    message("SKIPPED: python3 was not found, so the icons cannot be checked")
    return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PYTHON}" "${ROOT}/tools/art/make_icons.py" "${WORK}"
    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_icons.py failed (${result}):\n${text}")
endif()

file(GLOB_RECURSE committed RELATIVE "${ROOT}/resources/icons" "${ROOT}/resources/icons/*")
file(GLOB_RECURSE made RELATIVE "${WORK}/icons" "${WORK}/icons/*")
list(SORT committed)
list(SORT made)
if(NOT made)
    message(FATAL_ERROR "make_icons.py wrote no icons")
endif()
if(NOT committed STREQUAL made)
    message(SEND_ERROR "make_icons.py writes other icons than the committed ones:\n  made:      ${made}\n  committed: ${committed}")
endif()
foreach(name IN LISTS made)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/icons/${name}" "${ROOT}/resources/icons/${name}"
        RESULT_VARIABLE different)
    if(different)
        message(SEND_ERROR "resources/icons/${name} differs from what make_icons.py writes now; rerun it and commit the result")
    endif()
endforeach()
