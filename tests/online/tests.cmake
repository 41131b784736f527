# The online core: the score report's form, the machine's identity and the
# report sent over a fake HTTP client.
velsker_test(test_online SOURCES online/OnlineTest.cpp LIBS velsker_online velsker_headless)
# The report through the real HTTP client to a server on loopback.
velsker_test(test_online_wire SOURCES online/ReportOverTheWireTest.cpp support/LoopbackServer.cpp
    LIBS velsker_online velsker_curl velsker_headless)
