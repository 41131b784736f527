# cmake -DPROGRAM=... -DXVFB_RUN=... -DSCRIPT=... -DWORK=... -P RunSmoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config ${WORK}/runtime)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_RUNTIME_DIR} ${WORK}/runtime)
set(ENV{QT_QPA_PLATFORM} xcb)
# Sound goes to SDL's dummy device: the music and the effects run, unheard.
set(ENV{SDL_AUDIODRIVER} dummy)

# The replay lasts to the run's last frame: once a replay has played its last
# directive the window's own clock and focus are live, and on a busy machine
# its late frames would be recorded as stalls the headless run never saw. A
# key let go that is already up changes nothing.
file(READ ${SCRIPT} watched)
file(WRITE ${WORK}/watched.script "${watched}at 299 key left up\n")
execute_process(
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24" ${PROGRAM} --lang en --replay ${WORK}/watched.script --frames 300
        --record ${WORK}/again.script --screenshot 150:${WORK}/window.png
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the program in the window failed (${status}):\n${output}")
endif()
file(SIZE ${WORK}/window.png shot_size)
if(shot_size LESS 10000)
    message(FATAL_ERROR "the screenshot is only ${shot_size} bytes")
endif()

foreach(name original again)
    if(name STREQUAL "original")
        set(script ${WORK}/watched.script)
    else()
        set(script ${WORK}/again.script)
    endif()
    execute_process(COMMAND ${PROGRAM} --headless --script ${script} --frames 300 --state-log ${WORK}/${name}.jsonl
        RESULT_VARIABLE status ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the headless run of ${script} failed (${status}):\n${output}")
    endif()
endforeach()
file(SHA256 ${WORK}/original.jsonl original)
file(SHA256 ${WORK}/again.jsonl again)
if(NOT original STREQUAL again)
    message(FATAL_ERROR "the game recorded in the window differs from the one it watched; see ${WORK}")
endif()
