# Runs tools/art/make_art.py into a scratch folder and checks that it draws
# the committed palette and pictures: the palette text byte for byte, each
# picture by its pixels (both PNGs encoded by the resource tool), so that a
# different zlib build cannot make equal pictures look different. Called by
# CTest with PYTHON (python3, or a NOTFOUND value), TOOL (velsker-res), ROOT
# (the repository) and WORK (a scratch folder).
if(NOT PYTHON OR NOT EXISTS "${PYTHON}")
    message("SKIPPED: python3 was not found, so the art sources cannot be checked")
    return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PYTHON}" "${ROOT}/tools/art/make_art.py" "${WORK}"
    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_art.py failed (${result}):\n${text}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/palette.txt" "${ROOT}/resources/palette.txt"
    RESULT_VARIABLE different)
if(different)
    message(SEND_ERROR "resources/palette.txt differs from what make_art.py writes now")
endif()

file(GLOB committed RELATIVE "${ROOT}/resources/images" "${ROOT}/resources/images/*.png")
file(GLOB drawn RELATIVE "${WORK}/images" "${WORK}/images/*.png")
if(NOT committed STREQUAL drawn)
    message(SEND_ERROR "make_art.py draws other pictures than the committed ones:\n  ${drawn}\n  ${committed}")
endif()
foreach(name IN LISTS committed)
    execute_process(COMMAND "${TOOL}" encode "${WORK}/images/${name}" "${WORK}/drawn.hgf" RESULT_VARIABLE a)
    execute_process(COMMAND "${TOOL}" encode "${ROOT}/resources/images/${name}" "${WORK}/committed.hgf" RESULT_VARIABLE b)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/drawn.hgf" "${WORK}/committed.hgf"
        RESULT_VARIABLE different)
    if(NOT a EQUAL 0 OR NOT b EQUAL 0 OR different)
        message(SEND_ERROR "resources/images/${name} differs from what make_art.py draws now; rerun it and commit the result")
    endif()
endforeach()
