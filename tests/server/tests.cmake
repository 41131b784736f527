# The storage's tests, compiled once for every program that runs them on a
# backend of its own.
# The tests speak to the service as a browser would, over cpp-httplib's
# client (Debian builds it as a shared library: its header declares, the
# library defines, and both must agree on the options pkg-config names).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
# The tests unpack the service's gzip answers.
find_package(ZLIB REQUIRED)
add_library(velsker_storage_tests OBJECT server/StorageTest.cpp)
target_link_libraries(velsker_storage_tests PUBLIC velsker_service_core GTest::gtest PkgConfig::HTTPLIB)
target_include_directories(velsker_storage_tests SYSTEM PUBLIC ${HTTPLIB_INCLUDE_DIR})
target_include_directories(velsker_storage_tests PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# The score service: the storage for each backend, and the service on
# loopback spoken to by the game's own report code.
velsker_test(test_service SOURCES server/ServiceTest.cpp server/HostileClientTest.cpp server/MemberCacheTest.cpp
    server/StorageFailureTest.cpp server/AccessLogTest.cpp server/SlowClientTest.cpp
    server/PlayFilesTest.cpp server/ServiceBurstTest.cpp server/ServiceOptionsTest.cpp
    LIBS velsker_storage_tests velsker_service_core velsker_online velsker_curl velsker_posix velsker_headless
    ZLIB::ZLIB)
# Some run the program itself, to measure its memory and how it starts.
add_dependencies(test_service velsker-service)
target_compile_definitions(test_service PRIVATE VELSKER_SERVICE_PROGRAM="$<TARGET_FILE:velsker-service>")
# The storage's tests and the PostgreSQL storage's own, on a PostgreSQL
# server that tests/server/postgres.sh starts for them.
if(VELSKER_POSTGRES)
    add_executable(test_service_postgres server/postgres_backend.cpp server/postgres_service.cpp
        server/postgres_instances.cpp)
    target_link_libraries(test_service_postgres PRIVATE velsker_storage_tests velsker_service_core GTest::gtest
        GTest::gtest_main)
    target_include_directories(test_service_postgres PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME Service.Postgres COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/server/postgres.sh
        $<TARGET_FILE:test_service_postgres> --gtest_filter=Postgres/*:PostgresStorage.*:PostgresService.*:PostgresInstances.*:PostgresLimitStore.*)
    set_tests_properties(Service.Postgres PROPERTIES TIMEOUT 120)
    # The service started before its database serves once the database is
    # up.
    add_test(NAME Service.PostgresStartsBeforeItsDatabase COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/server/postgres.sh
        ${CMAKE_CURRENT_SOURCE_DIR}/server/postgres_start.sh $<TARGET_FILE:velsker-service>)
    set_tests_properties(Service.PostgresStartsBeforeItsDatabase PROPERTIES TIMEOUT 60)
    # Two instances behind nginx with the shipped configuration; skipped
    # where nginx is not installed. The report's body comes from the load
    # benchmark's tool.
    if(VELSKER_BENCH)
        add_test(NAME Service.BehindNginx COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/server/postgres.sh
            ${CMAKE_CURRENT_SOURCE_DIR}/server/nginx_proxy.sh $<TARGET_FILE:velsker-service>
            $<TARGET_FILE:bench_service_report_body>)
        set_tests_properties(Service.BehindNginx PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
    endif()
endif()
