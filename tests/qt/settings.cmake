velsker_qt_test(test_qt_settings SOURCES qt/SettingsStoreTest.cpp LIBS velsker_shell)
