# The online core: the score report's form, the machine's identity, the
# report sent over a fake HTTP client, the web links and both URL codecs,
# and the checksum against zlib's.
find_package(ZLIB REQUIRED)
velsker_test(test_online
    SOURCES online/OnlineTest.cpp online/Crc32Test.cpp online/UrlCodecTest.cpp online/ServiceHostTest.cpp
        online/Windows1252Test.cpp
    LIBS velsker_online velsker_curl velsker_posix velsker_headless ZLIB::ZLIB)
# The report through the real HTTP client to a server on loopback.
velsker_test(test_online_wire SOURCES online/ReportOverTheWireTest.cpp support/LoopbackServer.cpp
    LIBS velsker_online velsker_curl velsker_posix velsker_headless)
