# The hand-over of web addresses to the browser, with the launches recorded.
velsker_qt_test(test_qt_browser SOURCES qt/BrowserTest.cpp)
