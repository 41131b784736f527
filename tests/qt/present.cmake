# The window's colour lookup of a frame.
velsker_qt_test(test_qt_present SOURCES qt/IndexedToRgbTest.cpp)
