# bench_blit with --benchmark_format=json and --benchmark_out: both must be
# JSON that holds the cases run, with the ratio table kept off the standard
# output. Called by CTest with
#   PROGRAM  bench_blit
#   WORK     a scratch folder
file(MAKE_DIRECTORY "${WORK}")
set(out "${WORK}/out.json")
file(REMOVE "${out}")
execute_process(
    COMMAND "${PROGRAM}" --benchmark_format=json --benchmark_min_time=0.001 --benchmark_filter=Mug
        --benchmark_out=${out} --benchmark_out_format=json
    RESULT_VARIABLE result OUTPUT_VARIABLE display ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "bench_blit failed (${result})\n${display}${err}")
endif()
foreach(what display file)
    if(what STREQUAL "file")
        file(READ "${out}" text)
    else()
        set(text "${display}")
    endif()
    string(JSON count ERROR_VARIABLE problem LENGTH "${text}" benchmarks)
    if(problem OR NOT count EQUAL 2)
        message(FATAL_ERROR "the ${what} output is not JSON with two cases (${problem}):\n${text}")
    endif()
endforeach()
if(NOT err MATCHES "Mug +[0-9.]+ +[0-9.]+ +[0-9.]+x")
    message(FATAL_ERROR "no ratio table on the error stream:\n${err}")
endif()
