# Runs the headless program on small scripts and checks its state log.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(fail message)
    message(FATAL_ERROR "${message}")
endfunction()

function(expect_match line regex what)
    if(NOT line MATCHES "${regex}")
        fail("${what}: ${line}")
    endif()
endfunction()

function(field out line)
    string(JSON value GET "${line}" ${ARGN})
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

execute_process(
    COMMAND ${PROGRAM} --headless --script ${SCRIPTS}/play.txt --frames 40 --state-log ${WORK}/play.jsonl
        --screenshot 10:${WORK}/ten.png --settings ${WORK}/settings
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    fail("play.txt failed (${result}): ${errors}")
endif()
if(NOT EXISTS ${WORK}/ten.png)
    fail("no screenshot")
endif()
file(STRINGS ${WORK}/play.jsonl lines)
list(LENGTH lines count)
if(NOT count EQUAL 40)
    fail("expected 40 log lines, got ${count}")
endif()

# The field names, in order, at every level (string(JSON) would sort them).
set(bool "(true|false)")
set(int "-?[0-9]+")
set(num "-?[0-9][-+0-9.e]*")
list(GET lines 14 line)
set(top frame clock drawn scene busy frameCounter level score warnings bestScore titleShowing startRequested
    betweenGames inPlay freeze bartender guests glasses gamePlayTime runPlayTime command dialogs sounds links)
list(JOIN top "\":.*,\"" order)
expect_match("${line}" "^{\"${order}\":.*}$" "top-level fields out of order")
expect_match("${line}" "\"bartender\":{\"lane\":${int},\"frame\":${int},\"x\":${num},\"y\":${num},\"serving\":${bool},\"serveStep\":${int},\"pendingGlassLane\":${int},\"lost\":${bool},\"levelDone\":${bool}}"
    "bartender fields")
expect_match("${line}" "\"guests\":\\[{\"index\":${int},\"lane\":${int},\"x\":${num},\"y\":${num},\"frame\":${int},\"drinking\":${bool},\"atBarEnd\":${bool}}"
    "guest fields")
field(scene "${line}" scene)
if(NOT scene STREQUAL "play")
    fail("iteration 14 is on ${scene}")
endif()

# The serve launched a glass with its sound.
set(launched FALSE)
foreach(i RANGE 12 19)
    list(GET lines ${i} line)
    field(sounds "${line}" sounds)
    if(sounds MATCHES "230")
        set(launched TRUE)
        expect_match("${line}" "\"glasses\":\\[{\"lane\":${int},\"x\":${num},\"y\":${num},\"frame\":${int},\"empty\":${bool},\"held\":${bool},\"falling\":${bool},\"broken\":${bool},\"visible\":${bool}}"
            "glass fields")
    endif()
endforeach()
if(NOT launched)
    fail("no launch sound after the serve")
endif()

# The rules: a dialog that held the clock for a minute, then no catch-up.
list(GET lines 19 before)
list(GET lines 20 line)
expect_match("${line}" "\"command\":40002,\"dialogs\":\\[\"info\"\\]" "the rules command")
field(t0 "${before}" clock)
field(t1 "${line}" clock)
math(EXPR dt "${t1} - ${t0}")
if(dt LESS 60000 OR dt GREATER 60100)
    fail("the dialog took ${dt} ms")
endif()
list(GET lines 21 line)
expect_match("${line}" "\"drawn\":false" "the first frame after the dialog")
list(GET lines 22 line)
field(t2 "${line}" clock)
math(EXPR dt "${t2} - ${t1}")
if(dt GREATER 80)
    fail("caught up ${dt} ms after the dialog")
endif()

list(GET lines 25 line)
expect_match("${line}" "\"links\":\\[\"http://127.0.0.1:8073/redirect.asp\\?gameid=73&button=highscore\"\\]}$"
    "the high-score link")

# The stall moves the clock before the frame.
list(GET lines 29 before)
list(GET lines 30 line)
field(t0 "${before}" clock)
field(t1 "${line}" clock)
math(EXPR dt "${t1} - ${t0}")
if(NOT dt EQUAL 500)
    fail("the stall moved the clock by ${dt}")
endif()

# Play time reached the settings at shutdown.
set(stored "${WORK}/settings/SOFTWARE%5Cvembo%5CVelsker_Vidurezar.settings")
file(STRINGS ${stored} time REGEX "^time number ")
list(GET lines 39 line)
field(played "${line}" runPlayTime)
if(NOT time STREQUAL "time number ${played}")
    fail("stored '${time}', the run played ${played}")
endif()

# Quitting ends the run after that iteration.
execute_process(COMMAND ${PROGRAM} --headless --script ${SCRIPTS}/quit.txt --frames 40 --state-log ${WORK}/quit.jsonl
    RESULT_VARIABLE result)
file(STRINGS ${WORK}/quit.jsonl lines)
list(LENGTH lines count)
if(NOT result EQUAL 0 OR NOT count EQUAL 6)
    fail("quit: result ${result}, ${count} lines")
endif()

# A bad script is refused with its line, and nothing runs.
execute_process(COMMAND ${PROGRAM} --headless --script ${SCRIPTS}/bad.txt --frames 5 --state-log ${WORK}/bad.jsonl
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0 OR NOT errors MATCHES "line 2: unknown key 'escape'" OR EXISTS ${WORK}/bad.jsonl)
    fail("bad script: result ${result}, message: ${errors}")
endif()
# The message names the script once.
string(FIND "${errors}" "${SCRIPTS}/bad.txt" first)
string(FIND "${errors}" "${SCRIPTS}/bad.txt" last REVERSE)
if(NOT result EQUAL 2 OR NOT first EQUAL last)
    fail("bad script: result ${result}, message: ${errors}")
endif()
# A word that would recolour the terminal and set its title reaches the
# error stream escaped.
string(ASCII 27 escape)
string(ASCII 7 bell)
file(WRITE ${WORK}/colours.txt "at 1 key ${escape}[31mRED${escape}]0;title${bell} down\n")
execute_process(COMMAND ${PROGRAM} --headless --script ${WORK}/colours.txt --frames 5
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 2 OR errors MATCHES "[${escape}${bell}]"
    OR NOT errors MATCHES "line 1: unknown key '\\\\x1B\\[31mRED\\\\x1B\\]0;title\\\\x07'")
    string(REPLACE "${escape}" "<ESC>" errors "${errors}")
    string(REPLACE "${bell}" "<BEL>" errors "${errors}")
    fail("a script's control bytes: result ${result}, message: ${errors}")
endif()
# A script that is not a regular file is refused before anything is read.
foreach(script /dev/zero ${SCRIPTS})
    execute_process(COMMAND ${PROGRAM} --headless --script ${script} --frames 5 RESULT_VARIABLE result
        ERROR_VARIABLE errors)
    if(NOT result EQUAL 2 OR NOT errors MATCHES "cannot read the script ${script}: not a regular file")
        fail("${script}: result ${result}, message: ${errors}")
    endif()
endforeach()
execute_process(COMMAND ${PROGRAM} --headless --frames 5 RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0 OR NOT errors MATCHES "--script")
    fail("a missing script was accepted: ${errors}")
endif()

# A script that cannot be used is refused alike by both programs: exit 2 and
# the path named once. The window's program refuses it before it opens a
# display.
foreach(program_options "--headless;--frames;5;--script" "--replay")
    execute_process(COMMAND ${PROGRAM} ${program_options} ${SCRIPTS}/bad.txt
        RESULT_VARIABLE result ERROR_VARIABLE errors)
    string(REGEX MATCHALL "bad\\.txt" named "${errors}")
    list(LENGTH named times)
    if(NOT result EQUAL 2 OR NOT times EQUAL 1)
        fail("${program_options}: result ${result}, the path named ${times} times: ${errors}")
    endif()
endforeach()

# Without stored settings every run makes the same computer identifier, so
# two runs of one script give the same state log; an identifier the
# settings hold is used as it is.
foreach(run 1 2)
    execute_process(COMMAND ${PROGRAM} --headless --script ${SCRIPTS}/sendgame.txt --frames 10
        --state-log ${WORK}/sendgame-${run}.jsonl RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        fail("sendgame.txt, run ${run}: result ${result}")
    endif()
    file(SHA256 ${WORK}/sendgame-${run}.jsonl hash${run})
endforeach()
if(NOT hash1 STREQUAL hash2)
    fail("two runs of sendgame.txt without settings gave different state logs")
endif()
file(STRINGS ${WORK}/sendgame-1.jsonl sent REGEX "sendgamefromgame")
expect_match("${sent}" "computerid=00000000-0000-4000-8000-000000000000&" "the first run's identifier")
file(WRITE "${WORK}/stored/SOFTWARE%5Cvembo%5CComputerID.settings" "ID binary 00112233445566778899AABBCCDDEEFF\n")
execute_process(COMMAND ${PROGRAM} --headless --script ${SCRIPTS}/sendgame.txt --frames 10
    --state-log ${WORK}/sendgame-stored.jsonl --settings ${WORK}/stored RESULT_VARIABLE result)
file(STRINGS ${WORK}/sendgame-stored.jsonl sent REGEX "sendgamefromgame")
expect_match("${sent}" "computerid=33221100-5544-7766-8899-AABBCCDDEEFF&" "the stored identifier")
