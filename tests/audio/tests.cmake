# The effect player, the mixer every sound device renders through.
velsker_test(test_effects SOURCES audio/EffectPlayerTest.cpp audio/AudioMixerTest.cpp LIBS velsker_audio)
# The effects, alone and over the real tune through the mixer.
velsker_test(test_effect_mix SOURCES audio/EffectMixTest.cpp LIBS velsker_sdl velsker_music)
