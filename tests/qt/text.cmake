velsker_qt_test(test_qt_text SOURCES qt/TextConversionTest.cpp)
