# bench_minimal_qt_window: the smallest Qt 6 Widgets program of the game's
# shape, measured beside the game by bench/desktop_startup_and_cpu.sh.
add_executable(bench_minimal_qt_window ${CMAKE_CURRENT_LIST_DIR}/minimal_qt_window.cpp)
target_link_libraries(bench_minimal_qt_window PRIVATE Qt6::Widgets)

# bench_present: the window's colour lookup of one frame.
add_executable(bench_present ${CMAKE_CURRENT_LIST_DIR}/PresentBenchmark.cpp)
target_link_libraries(bench_present PRIVATE velsker_qt benchmark::benchmark)
