# The sound rendered offline on SDL's dummy driver.
velsker_test(test_audio SOURCES sdl/AudioTest.cpp sdl/AudioFailureTest.cpp LIBS velsker_sdl velsker_music)
