# The game: input devices, the frame timer, the bartender, guests, glasses,
# the level generator's random numbers and the rules of levels, score and
# warnings, run on a virtual clock.
velsker_test(test_game
    SOURCES
        game/InputTest.cpp
        game/FrameTimerTest.cpp
        game/BartenderTest.cpp
        game/GuestGlassTest.cpp
        game/BarGameTest.cpp
        game/LevelGeneratorTest.cpp
    LIBS velsker_game)
