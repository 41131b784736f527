# The effect player, the mixer every sound device renders through.
velsker_test(test_effects SOURCES audio/EffectPlayerTest.cpp audio/AudioMixerTest.cpp LIBS velsker_audio)
# The effects, alone and over the real tune through the mixer.
velsker_test(test_effect_mix SOURCES audio/EffectMixTest.cpp LIBS velsker_sdl velsker_music)
# The soundfont cut down to a tune's presets, on a small soundfont.
velsker_test(test_soundfont_subset SOURCES audio/SoundfontSubsetTest.cpp LIBS velsker_audio)
