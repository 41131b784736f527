# The real program in a real X server: a recorded game watched in the
# window, with a screenshot, and recorded again on the way; the new
# recording must give the same game as the old one.
find_program(VELSKER_XVFB_RUN xvfb-run)
if(VELSKER_XVFB_RUN)
    add_test(NAME Desktop.Smoke
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velsker-vidurezar> -DXVFB_RUN=${VELSKER_XVFB_RUN}
            -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/../replays/short-game.script -DWORK=${CMAKE_CURRENT_BINARY_DIR}/smoke-work
            -P ${CMAKE_CURRENT_LIST_DIR}/scripts/RunSmoke.cmake)
    # Alone: it paces a replay in real time, and a frame late under the
    # load of the tests beside it would change the recording.
    set_tests_properties(Desktop.Smoke PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
else()
    message(WARNING "xvfb-run not found (Debian package xvfb): the desktop smoke test is left out")
endif()

# No display that answers: one line and exit status 3.
add_test(NAME Desktop.NoDisplay
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velsker-vidurezar> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/no-display-work
        -P ${CMAKE_CURRENT_LIST_DIR}/scripts/RunNoDisplay.cmake)
