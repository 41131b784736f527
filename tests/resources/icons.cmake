# The committed application icons are what the icon script cuts from the
# committed pictures: it runs into a scratch folder and its output must match
# resources/icons/ byte for byte, file for file.
find_program(VELSKER_PYTHON python3)
add_test(NAME ResourceSources.Icons
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${VELSKER_PYTHON} -DROOT=${PROJECT_SOURCE_DIR}
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/icon-sources-work
        -P ${CMAKE_CURRENT_SOURCE_DIR}/resources/CheckIcons.cmake)
set_tests_properties(ResourceSources.Icons PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
