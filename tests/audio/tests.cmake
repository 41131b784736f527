# The effect player, the mixer every sound device renders through.
velsker_test(test_effects SOURCES audio/EffectPlayerTest.cpp LIBS velsker_audio)
