# The committed sound effects and the tune are reproducible from their
# sources: both generators run into a scratch folder and their output must
# match the files in resources/ byte for byte.
find_program(VELSKER_PYTHON python3)
add_test(NAME ResourceSources.SoundsAndTune
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${VELSKER_PYTHON} -DROOT=${PROJECT_SOURCE_DIR}
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/sound-sources-work
        -P ${CMAKE_CURRENT_SOURCE_DIR}/resources/CheckSoundSources.cmake)
set_tests_properties(ResourceSources.SoundsAndTune PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")

# The committed palette and pictures are what the art script draws.
add_test(NAME ResourceSources.Pictures
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${VELSKER_PYTHON} -DTOOL=$<TARGET_FILE:velsker-res> -DROOT=${PROJECT_SOURCE_DIR}
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/art-sources-work
        -P ${CMAKE_CURRENT_SOURCE_DIR}/resources/CheckArtSources.cmake)
set_tests_properties(ResourceSources.Pictures PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
