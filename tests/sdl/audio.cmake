# The sound rendered offline on SDL's dummy driver, and the tune's balance
# on the default soundfont.
velsker_test(test_audio SOURCES sdl/AudioTest.cpp sdl/AudioFailureTest.cpp sdl/TuneBalanceTest.cpp sdl/TuneSoundfontTest.cpp LIBS velsker_sdl velsker_music)
# Without sound SDL is never loaded; a missing SDL is a failed device.
velsker_test(test_no_sound SOURCES sdl/NoSoundTest.cpp LIBS velsker_sdl)
