# The room's picture checked against the lanes' positions.
velsker_test(test_alignment SOURCES game/AlignmentTest.cpp LIBS velsker_game)
