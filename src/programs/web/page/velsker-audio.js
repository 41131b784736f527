// The game's sound in the page: Web Audio, started on the first key press
// or click (browsers let audio start only from one), with a script
// processor whose callback asks the program for each block of the mix
// (velsker_audio_render). The three effects are decoded and resampled once
// to the context's rate by the browser. The tune's synthesiser (FluidSynth
// compiled for the browser, and its soundfont) is fetched when that first
// gesture starts the audio, so that it takes nothing from the game's start;
// until it is there the game plays without its tune. While the game's
// clock stands still (the page hidden or frozen) the audio is suspended.
"use strict";

window.velskerAudio = (function () {
  const BlockFrames = 1024;
  const MaxFrames = 16384;
  const EffectCount = 3;
  const SynthFiles = ["libfluidsynth-2.3.0.js", "js-synthesizer.min.js"];
  const Soundfont = "TimGM6mb.sf2";
  const State = { Loading: 0, Ready: 1, Failed: 2 };
  const AudioContextType = window.AudioContext || window.webkitAudioContext;

  let context = null;
  // Held here: a processor nothing else refers to may be collected.
  let node = null;
  let failed = false;
  let parts = null;
  let synth = null;
  let synthState = State.Loading;
  let synthStarting = false;
  let left = null;
  let right = null;
  let blocks = 0;
  // Frames since the last voice sounded; past the reverb's tail the
  // synthesiser is not run at all.
  let quietFrames = 0;
  const TailSeconds = 3;
  // A touch's press (touchstart, pointerdown) does not yet let audio start;
  // its release (touchend, pointerup) does, so the context made at the
  // press is resumed again at the release.
  const gestures = ["keydown", "mousedown", "pointerdown", "touchstart", "pointerup", "touchend"];
  const stopListening = () => { for (const type of gestures) window.removeEventListener(type, start, true); };
  // The program's module (velsker-page.js makes it).
  const game = () => window.velskerProgram;

  const fail = () => {
    if (failed) return;
    failed = true;
    synthState = State.Failed;
    game()._velsker_audio_failed();
  };

  // One block of the program's mix, interleaved stereo, into the outputs.
  const onAudio = (event) => {
    ++blocks;
    const out = event.outputBuffer;
    const frames = Math.min(out.length, MaxFrames);
    const l = out.getChannelData(0);
    const r = out.getChannelData(1);
    const pointer = game()._velsker_audio_render(frames);
    if (!pointer) {
      l.fill(0);
      r.fill(0);
      return;
    }
    const mix = game().HEAPF32;
    for (let i = 0, at = pointer >> 2; i < frames; ++i) {
      l[i] = mix[at++];
      r[i] = mix[at++];
    }
  };

  // The effects' WAVE files, decoded at the context's rate, into the
  // program; mono, as the program plays them.
  const convertEffects = async () => {
    for (let index = 0; index < EffectCount; ++index) {
      const pointer = game()._velsker_audio_wave(index);
      const size = game()._velsker_audio_wave_size(index);
      if (!pointer || !size) continue;
      const decoded = await context.decodeAudioData(game().HEAPU8.slice(pointer, pointer + size).buffer);
      const samples = decoded.getChannelData(0);
      const target = game()._velsker_audio_wave_samples(index, samples.length);
      if (target) game().HEAPF32.set(samples, target >> 2);
    }
  };

  const startSynth = () => {
    if (!context || !parts || synthStarting || failed) return;
    synthStarting = true;
    parts.then(({ JSSynth, font }) => {
      const created = new JSSynth.Synthesizer();
      created.init(context.sampleRate);
      return created.loadSFont(font).then(() => {
        left = new Float32Array(MaxFrames);
        right = new Float32Array(MaxFrames);
        synth = created;
        synthState = State.Ready;
      });
    }).catch(() => { synthState = State.Failed; });
  };

  // Called from each gesture until the audio runs: the first creates the
  // context (and resumes it) while its handler runs, the later ones resume
  // a context the browser kept suspended.
  const start = () => {
    if (failed) return;
    if (context) {
      if (context.state === "running") stopListening();
      else if (!window.velskerClock.standing()) context.resume().catch(() => {});
      return;
    }
    try {
      context = new AudioContextType();
      node = context.createScriptProcessor(BlockFrames, 0, 2);
    } catch (error) {
      fail();
      return;
    }
    loadSynth();
    context.addEventListener("statechange", () => { if (context.state === "running") stopListening(); });
    Promise.resolve(context.resume()).then(convertEffects).then(() => {
      game()._velsker_audio_begin(context.sampleRate);
      node.onaudioprocess = onAudio;
      node.connect(context.destination);
      startSynth();
    }).catch(fail);
  };

  const fetched = (file, kind) => fetch(file, { credentials: "same-origin" }).then((response) => {
    if (!response.ok) throw new Error(file + ": HTTP " + response.status);
    return response[kind]();
  });

  // The synthesiser's two scripts, in turn, as the page's own scripts (the
  // page's policy runs no code from text). FluidSynth's keeps its state in
  // the global "Module", which is why the game's module is a factory.
  const script = (file) => new Promise((resolve, reject) => {
    const element = document.createElement("script");
    element.src = file;
    element.onload = resolve;
    element.onerror = () => reject(new Error(file + " did not load"));
    document.head.appendChild(element);
  });
  const loadSynth = () => {
    const scripts = script(SynthFiles[0]).then(() => script(SynthFiles[1]));
    parts = Promise.all([scripts, fetched(Soundfont, "arrayBuffer")])
      .then(([, font]) => window.JSSynth.waitForReady().then(() => ({ JSSynth: window.JSSynth, font })));
    parts.catch(() => { synthState = State.Failed; });
  };

  // The tune and the effects stand still with the game's clock (before the
  // first gesture there is no context to stop).
  window.velskerClock.onChange((standing) => {
    if (!context || failed) return;
    if (standing) context.suspend().catch(() => {});
    else context.resume().catch(() => {});
  });

  return {
    // The program's device is there: audio starts at the first gesture.
    // False when the page has no Web Audio.
    attach() {
      if (!AudioContextType) return false;
      for (const type of gestures) window.addEventListener(type, start, true);
      return true;
    },
    synthState() { return synthState; },
    message(status, first, second) {
      if (!synth) return;
      const channel = status & 0x0f;
      switch (status & 0xf0) {
        case 0x80: synth.midiNoteOff(channel, first); break;
        case 0x90: synth.midiNoteOn(channel, first, second); break;
        case 0xa0: synth.midiKeyPressure(channel, first, second); break;
        case 0xb0: synth.midiControl(channel, first, second); break;
        case 0xc0: synth.midiProgramChange(channel, first); break;
        case 0xd0: synth.midiChannelPressure(channel, first); break;
        case 0xe0: synth.midiPitchBend(channel, first | (second << 7)); break;
        default: break;
      }
    },
    // Frames of the synthesiser, interleaved, into the program's buffer.
    render(pointer, frames) {
      const mix = game().HEAPF32;
      let at = pointer >> 2;
      if (!synth) {
        mix.fill(0, at, at + 2 * frames);
        return;
      }
      if (synth.isPlaying()) {
        quietFrames = 0;
      } else if (quietFrames > TailSeconds * context.sampleRate) {
        mix.fill(0, at, at + 2 * frames);
        return;
      }
      quietFrames += frames;
      const l = left.subarray(0, frames);
      const r = right.subarray(0, frames);
      synth.render([l, r]);
      for (let i = 0; i < frames; ++i) {
        mix[at++] = l[i];
        mix[at++] = r[i];
      }
    },
    allNotesOff() {
      if (synth) synth.midiAllNotesOff();
    },
    // For tests: the context's state and rate, the blocks rendered.
    status() {
      return { context: context ? context.state : "none", rate: context ? context.sampleRate : 0, synth: synthState,
        blocks };
    },
  };
})();
