# Runs tools/sound/make_sounds.py and tools/sound/make_tune.py into a scratch
# folder and compares what they write with the committed files. Called by
# CTest with PYTHON (python3, or a NOTFOUND value), ROOT (the repository) and
# WORK (a scratch folder).
if(NOT PYTHON OR NOT EXISTS "${PYTHON}")
    message("SKIPPED: python3 was not found, so the sound sources cannot be checked")
    return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/sounds" "${WORK}/music")

set(failures 0)
# run(SCRIPT OUT): runs a generator with OUT as its output folder.
function(run script out)
    execute_process(COMMAND "${PYTHON}" "${ROOT}/tools/sound/${script}" "${out}"
        RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
    if(NOT result EQUAL 0)
        message(SEND_ERROR "${script} failed (${result}):\n${text}")
    endif()
endfunction()

run(make_sounds.py "${WORK}/sounds")
run(make_tune.py "${WORK}/music")

foreach(file IN ITEMS sounds/bar-cleared.wav sounds/glass-breaks.wav sounds/glass-launched.wav music/tune.mid)
    if(NOT EXISTS "${WORK}/${file}")
        message(SEND_ERROR "${file} was not written")
        continue()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/${file}" "${ROOT}/resources/${file}"
        RESULT_VARIABLE different)
    if(different)
        message(SEND_ERROR "resources/${file} differs from what its generator writes now; rerun the generator and commit the result")
    endif()
endforeach()
