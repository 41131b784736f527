velsker_qt_test(test_qt_dialogs SOURCES qt/DialogHostTest.cpp LIBS velsker_ui)
# The register form's logic in the desktop's form, with a slow score server.
velsker_qt_test(test_qt_register SOURCES qt/RegisterFormTest.cpp LIBS velsker_online_forms)
