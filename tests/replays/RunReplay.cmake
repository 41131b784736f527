# Plays one recorded game headless and compares its outcome with the one on
# record: the final score and level, and a hash of the whole state log, so
# any change in the game's behaviour shows. Called by CTest with
#   PROGRAM  the game program
#   REPLAY   the script (tests/replays/NAME.script)
#   EXPECTED the table of outcomes (tests/replays/expected.txt)
#   WORK     a scratch folder
# With -DUPDATE=ON the outcome is written into the table instead (only on
# purpose, after a deliberate change of behaviour).
get_filename_component(name "${REPLAY}" NAME_WE)
file(MAKE_DIRECTORY "${WORK}")
set(log "${WORK}/${name}.jsonl")

file(STRINGS "${EXPECTED}" table REGEX "^${name} ")
if(NOT table)
    message(FATAL_ERROR "${name}: no line for it in ${EXPECTED}")
endif()
string(REPLACE " " ";" fields "${table}")
list(GET fields 1 frames)

execute_process(
    COMMAND "${PROGRAM}" --headless --script "${REPLAY}" --frames ${frames} --state-log "${log}" --settings "${WORK}/${name}-settings"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: the program failed (${result})\n${out}${err}")
endif()

file(STRINGS "${log}" lines)
list(LENGTH lines count)
if(NOT count EQUAL frames)
    message(FATAL_ERROR "${name}: ${count} log lines for ${frames} frames")
endif()
list(GET lines -1 last)
string(REGEX MATCH "\"score\":(-?[0-9]+)" _ "${last}")
set(score "${CMAKE_MATCH_1}")
string(REGEX MATCH "\"level\":(-?[0-9]+)" _ "${last}")
set(level "${CMAKE_MATCH_1}")
string(REGEX MATCH "\"scene\":\"?([a-z]+)" _ "${last}")
set(scene "${CMAKE_MATCH_1}")
file(SHA256 "${log}" hash)
set(outcome "${name} ${frames} ${score} ${level} ${scene} ${hash}")

if(UPDATE)
    file(READ "${EXPECTED}" all)
    string(REPLACE "${table}" "${outcome}" all "${all}")
    file(WRITE "${EXPECTED}" "${all}")
    message(STATUS "recorded: ${outcome}")
elseif(NOT outcome STREQUAL table)
    message(FATAL_ERROR "${name}: the game played differently\n  expected ${table}\n  got      ${outcome}\n"
        "(the log is ${log}; rerun with -DUPDATE=ON only if the change is meant)")
endif()
