# velsker_qt_test(NAME SOURCES... LIBS ...): a test program of the desktop
# adapters, run on Qt's offscreen platform so that it needs no display,
# with a settings folder of its own.
function(velsker_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velsker_qt velsker_qt_test_main Qt6::Test velsker_graphics velsker_resources
        GTest::gtest)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE VELSKER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/qt-config-${name};XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/qt-runtime")
endfunction()

# Every test program of the adapters brings its own QApplication through
# this main.
add_library(velsker_qt_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/QtTestMain.cpp)
target_link_libraries(velsker_qt_test_main PUBLIC Qt6::Widgets GTest::gtest)

file(GLOB velsker_qt_test_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
list(REMOVE_ITEM velsker_qt_test_parts ${CMAKE_CURRENT_LIST_FILE})
foreach(part IN LISTS velsker_qt_test_parts)
    include(${part})
endforeach()
