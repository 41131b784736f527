# The program without a display that answers: a DISPLAY no X server serves
# (one of them with a terminal's title sequence in its name, which the line
# quotes escaped), and no display at all. Each must say so in one line on
# the error stream and exit with status 3, not abort.
# The messages here name the sequence by <ESC> and <BEL>.
string(ASCII 27 escape)
string(ASCII 7 bell)
foreach(display ":987" ":986<ESC>]0;title<BEL>" "")
    if(display STREQUAL "")
        set(setting -u DISPLAY)
    else()
        string(REPLACE "<ESC>" "${escape}" value "${display}")
        string(REPLACE "<BEL>" "${bell}" value "${value}")
        set(setting DISPLAY=${value})
    endif()
    execute_process(
        COMMAND env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY ${setting} XDG_CONFIG_HOME=${WORK}/config
            ${PROGRAM} --frames 1 --no-sound
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
    string(REGEX MATCHALL "\n" ends "${err}")
    list(LENGTH ends lines)
    if(NOT status EQUAL 3 OR NOT lines EQUAL 1 OR NOT err MATCHES "^velsker-vidurezar: no display: .* \\(try --headless\\)\n$")
        message(FATAL_ERROR "DISPLAY '${display}': status ${status}, ${lines} line(s) on stderr:\n${err}")
    endif()
    if(err MATCHES "[${escape}${bell}]")
        message(FATAL_ERROR "DISPLAY '${display}' reached the terminal unescaped")
    endif()
    message(STATUS "DISPLAY '${display}': ${err}")
endforeach()
