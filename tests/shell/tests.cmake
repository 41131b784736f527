# The shell and its headless adapters, in process.
velsker_test(test_shell
    SOURCES
        shell/HeadlessAdaptersTest.cpp
        shell/GameWindowTest.cpp
        shell/ProgramTest.cpp
        shell/RecordedGameTest.cpp
        shell/ScriptFormatTest.cpp
        shell/WebLinksTest.cpp
    LIBS velsker_shell)

# The headless program run as other programs run it: a script in, the state
# log out, and a bad script refused.
add_test(NAME Headless.Program
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velsker-vidurezar>
        -DSCRIPTS=${CMAKE_CURRENT_SOURCE_DIR}/shell/scripts -DWORK=${CMAKE_CURRENT_BINARY_DIR}/headless-work
        -P ${CMAKE_CURRENT_SOURCE_DIR}/shell/HeadlessProgramTest.cmake)
