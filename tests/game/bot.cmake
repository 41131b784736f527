# The bot, and the soak test it drives.
velsker_test(test_bot SOURCES game/BotTest.cpp LIBS velsker_game)
