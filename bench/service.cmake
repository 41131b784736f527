# bench_service_report_body: a genuine score report's body for the score
# service's load benchmark (bench/service_load.sh).
add_executable(bench_service_report_body ${CMAKE_CURRENT_LIST_DIR}/service_report_body.cpp)
target_link_libraries(bench_service_report_body PRIVATE velsker_online)

# bench_service_hostile: the header flood and the slow clients of
# bench/service_hostile.sh, on plain sockets.
add_executable(bench_service_hostile ${CMAKE_CURRENT_LIST_DIR}/service_hostile.cpp)
