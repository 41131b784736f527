# The real program under a real window manager, driven by keys and by the
# window manager: full screen on and off as the window manager records it,
# minimising, a larger scale kept on the screen, the menu from the keyboard,
# the dialogs' close box, quitting by Ctrl+Q. The screen is a laptop's
# 1280 x 800, on which a window at 2x barely fits.
find_program(VELSKER_XVFB_RUN xvfb-run)
find_program(VELSKER_OPENBOX openbox)
find_program(VELSKER_XDOTOOL xdotool)
find_program(VELSKER_WMCTRL wmctrl)
find_program(VELSKER_XWININFO xwininfo)
if(VELSKER_XVFB_RUN AND VELSKER_OPENBOX AND VELSKER_XDOTOOL AND VELSKER_WMCTRL AND VELSKER_XWININFO)
    add_test(NAME Desktop.WindowManager
        COMMAND ${VELSKER_XVFB_RUN} -a -s "-screen 0 1280x800x24 -noreset" ${CMAKE_CURRENT_LIST_DIR}/scripts/RunWindowManager.sh
            $<TARGET_FILE:velsker-vidurezar> ${CMAKE_CURRENT_BINARY_DIR}/window-manager-work)
    set_tests_properties(Desktop.WindowManager PROPERTIES TIMEOUT 180)
else()
    message(WARNING "xvfb-run, openbox, xdotool, wmctrl or xwininfo not found (Debian packages xvfb, openbox, "
        "xdotool, wmctrl, x11-utils): the window manager test is left out")
endif()
