# Recorded games, played headless and compared with their recorded outcome.
file(GLOB velsker_replays ${CMAKE_CURRENT_SOURCE_DIR}/replays/*.script)
foreach(replay ${velsker_replays})
    get_filename_component(name ${replay} NAME_WE)
    add_test(NAME Replay.${name}
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velsker-vidurezar> -DREPLAY=${replay}
            -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/replays/expected.txt -DWORK=${CMAKE_CURRENT_BINARY_DIR}/replays
            -P ${CMAKE_CURRENT_SOURCE_DIR}/replays/RunReplay.cmake)
endforeach()
