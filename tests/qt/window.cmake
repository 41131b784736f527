velsker_qt_test(test_qt_window SOURCES qt/WindowHostTest.cpp LIBS velsker_shell velsker_posix)
