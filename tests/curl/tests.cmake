# The HTTP client on libcurl against a server on the loopback interface.
velsker_test(test_curl SOURCES curl/CurlTest.cpp support/LoopbackServer.cpp LIBS velsker_curl)
