# The game controllers on SDL's virtual joysticks, headless. The test links
# SDL to attach and move them; the key source loads the same library at run
# time. A stand-in library with the sound's functions alone shows that a
# library without the controllers' keeps the sound.
add_library(velsker_sound_only_sdl MODULE sdl/SoundOnlySdl.cpp)
target_include_directories(velsker_sound_only_sdl PRIVATE ${PROJECT_SOURCE_DIR}/src)
velsker_test(test_controllers SOURCES sdl/ControllerKeysTest.cpp LIBS velsker_sdl velsker_headless SDL2::SDL2)
target_compile_definitions(test_controllers PRIVATE VELSKER_SOUND_ONLY_SDL="$<TARGET_FILE:velsker_sound_only_sdl>")
add_dependencies(test_controllers velsker_sound_only_sdl)
# The program with an SDL that lacks them: one line, and it plays on.
add_test(NAME Desktop.ControllersWithoutTheirFunctions
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velsker-vidurezar> -DSTAND_IN=$<TARGET_FILE:velsker_sound_only_sdl>
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/controllers-work -P ${CMAKE_CURRENT_LIST_DIR}/RunWithoutControllerFunctions.cmake)
