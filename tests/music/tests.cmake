# The tune: the MIDI file reader and the looping player, on a fake output.
velsker_test(test_music SOURCES music/MidiTest.cpp LIBS velsker_music)
