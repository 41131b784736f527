# The desktop program whose SDL lacks the game controllers' functions: in
# place of the system's library, the stand-in with the sound's functions
# alone, found first by the loader. Without sound it plays its frames to
# the end, says once on stderr why there are no controllers, and exits 0.
# With the system's SDL it says nothing about them.
file(MAKE_DIRECTORY ${WORK}/lib ${WORK}/runtime)
file(CHMOD ${WORK}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(COPY_FILE ${STAND_IN} ${WORK}/lib/libSDL2-2.0.so.0)
foreach(library "stand-in" "system")
    if(library STREQUAL "stand-in")
        set(path LD_LIBRARY_PATH=${WORK}/lib)
    else()
        set(path -u LD_LIBRARY_PATH)
    endif()
    file(REMOVE_RECURSE ${WORK}/config)
    execute_process(
        COMMAND env ${path} QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${WORK}/config XDG_RUNTIME_DIR=${WORK}/runtime
            ${PROGRAM} --frames 5 --no-sound
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    string(REGEX MATCHALL "[^\n]*game controllers[^\n]*\n" notes "${err}")
    list(LENGTH notes count)
    if(library STREQUAL "stand-in")
        set(expected 1)
    else()
        set(expected 0)
    endif()
    if(NOT status EQUAL 0 OR NOT count EQUAL expected)
        message(FATAL_ERROR "${library} SDL: status ${status}, ${count} line(s) on controllers, ${expected} expected:\n${err}")
    endif()
    if(expected EQUAL 1 AND NOT notes MATCHES "^velsker-vidurezar: no game controllers: libSDL2-2.0.so.0 lacks SDL_TLSCleanup, ")
        message(FATAL_ERROR "the line does not say what SDL lacks:\n${err}")
    endif()
    message(STATUS "${library} SDL: ${notes}")
endforeach()
