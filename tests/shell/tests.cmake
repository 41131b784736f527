# The shell and its headless adapters, in process.
velsker_test(test_shell
    SOURCES
        shell/CommandLineTest.cpp
        shell/HeadlessAdaptersTest.cpp
        shell/JsonWriterTest.cpp
        shell/GameWindowTest.cpp
        shell/ProgramTest.cpp
        shell/ReplayTakeoverTest.cpp
        shell/RecordedGameTest.cpp
        shell/ScriptFormatTest.cpp
        shell/SessionLoopTest.cpp
        shell/ShortestFloatTest.cpp
        shell/WindowScaleTest.cpp
    LIBS velsker_shell velsker_curl velsker_posix)

# The headless program run as other programs run it: a script in, the state
# log out, and a bad script refused.
add_test(NAME Headless.Program
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velsker-vidurezar>
        -DSCRIPTS=${CMAKE_CURRENT_SOURCE_DIR}/shell/scripts -DWORK=${CMAKE_CURRENT_BINARY_DIR}/headless-work
        -P ${CMAKE_CURRENT_SOURCE_DIR}/shell/HeadlessProgramTest.cmake)

# The headless program online, against the score service on loopback.
add_test(NAME Headless.Online
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shell/online_headless.sh $<TARGET_FILE:velsker-vidurezar>
        $<TARGET_FILE:velsker-service> ${CMAKE_CURRENT_SOURCE_DIR}/shell/scripts/online.txt)

# Both programs end through their main loop on SIGINT and SIGTERM.
add_test(NAME Shell.QuitSignals COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shell/quit_signals.sh
    $<TARGET_FILE:velsker-vidurezar>)

# Games started by the run script share one score service, kept by the last.
add_test(NAME Shell.SharedService COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shell/shared_service.sh
    ${PROJECT_SOURCE_DIR}/scripts/with-service $<TARGET_FILE:velsker-service>)
