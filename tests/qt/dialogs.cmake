velsker_qt_test(test_qt_dialogs SOURCES qt/DialogHostTest.cpp)
