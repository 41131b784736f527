#!/usr/bin/env python3
"""Compiles the game's tune from its text notation into a MIDI file.

Usage:

  python3 tools/sound/make_tune.py [OUTPUT_DIRECTORY]

reads resources/music/tune.txt and writes tune.mid (to resources/music/ of
the repository unless a directory is given).  The notation is described at
the top of tune.txt; in short:

  tempo 120                   quarter notes per minute
  time 3/4                    beats per bar / beat note
  voice NAME channel C program P [velocity V] [gate G] [accent A]
                                [volume V] [pan P]
  macro NAME                  a named group of tokens, used as $NAME
  NAME: tokens ...            append tokens to a voice or a macro

Tokens: PITCH:DURATION[@VELOCITY] (PITCH a note such as C4, F#3 or Bb2,
a drum name, several of them joined by commas for a chord, or r for a
rest; DURATION w, h, q, e or s, a dot making it half as long again), |
(a bar line, checked), $NAME or $NAME*N (a macro, N times), shift=N
(transpose what follows by N semitones), vel=N (the voice's velocity from
here on).

The output is a Standard MIDI File, format 0, one track, 480 ticks per
quarter note, with exactly one tempo event at time 0; channels and
programs are written 0-based as MIDI wants them (the notation uses the
1-based numbers of the General MIDI lists).  Every voice must fill the same
whole number of bars.  The tune loops: a player starts it over right after
its last event, so every note ends no later than the last bar line, the
end of the track sits exactly on that bar line, and an event is always
stored at that tick (a repeat of the first voice's volume setting if no
note happens to end there), so the loop keeps the bar's full length.

Note-offs are written as note-ons of velocity 0, with running status.  At
equal times the order is: set-up events, note-offs, note-ons, each in voice
order and then by pitch, so the output is deterministic.  Only the Python
standard library is used.
"""

import os
import re
import struct
import sys

DIVISION = 480

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SOURCE = os.path.join(ROOT, "resources", "music", "tune.txt")
DEFAULT_OUT = os.path.join(ROOT, "resources", "music")

DURATIONS = {"w": 4 * DIVISION, "h": 2 * DIVISION, "q": DIVISION, "e": DIVISION // 2, "s": DIVISION // 4}
DRUMS = {"kick": 36, "rim": 37, "snare": 38, "clap": 39, "hat": 42, "pedalhat": 44,
         "openhat": 46, "crash": 49, "ride": 51, "tambourine": 54, "cowbell": 56}
STEPS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


class TuneError(Exception):
    pass


class Voice:
    def __init__(self, name, channel, program, velocity, gate, accent, volume, pan):
        self.name = name
        self.channel = channel
        self.program = program
        self.velocity = velocity
        self.gate = gate
        self.accent = accent
        self.volume = volume
        self.pan = pan
        self.tokens = []  # (token, line number)
        self.notes = []   # (start, end, pitch, velocity)
        self.length = 0


def parse_pitch(text, line):
    low = text.lower()
    if low in DRUMS:
        return DRUMS[low]
    m = re.fullmatch(r"([a-g])(#|b)?(-?\d)", low)
    if not m:
        raise TuneError("line %d: bad pitch %r" % (line, text))
    value = 12 * (int(m.group(3)) + 1) + STEPS[m.group(1)]
    if m.group(2) == "#":
        value += 1
    elif m.group(2) == "b":
        value -= 1
    if not 0 <= value <= 127:
        raise TuneError("line %d: pitch %r out of range" % (line, text))
    return value


def parse_duration(text, line):
    m = re.fullmatch(r"([whqes])(\.?)", text)
    if not m:
        raise TuneError("line %d: bad duration %r" % (line, text))
    ticks = DURATIONS[m.group(1)]
    return ticks + ticks // 2 if m.group(2) else ticks


def parse_options(words, line, allowed):
    if len(words) % 2:
        raise TuneError("line %d: options come in pairs" % line)
    opts = {}
    for key, value in zip(words[0::2], words[1::2]):
        if key not in allowed:
            raise TuneError("line %d: unknown option %r" % (line, key))
        try:
            opts[key] = float(value) if key == "gate" else int(value)
        except ValueError:
            raise TuneError("line %d: bad value %r for %s" % (line, value, key)) from None
    return opts


def read_source(text):
    tempo, beats, beat_note = 120, 3, 4
    voices, macros, order = {}, {}, []
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        m = re.fullmatch(r"([A-Za-z_][\w-]*)\s*:(.*)", line)
        if m:
            name = m.group(1)
            target = voices.get(name) or macros.get(name)
            if target is None:
                raise TuneError("line %d: no voice or macro %r" % (number, name))
            tokens = target.tokens if isinstance(target, Voice) else target
            tokens.extend((tok, number) for tok in m.group(2).split())
            continue
        words = line.split()
        if words[0] == "tempo" and len(words) == 2:
            tempo = int(words[1])
        elif words[0] == "time" and len(words) == 2 and re.fullmatch(r"\d+/\d+", words[1]):
            beats, beat_note = (int(x) for x in words[1].split("/"))
        elif words[0] == "macro" and len(words) == 2:
            if words[1] in macros or words[1] in voices:
                raise TuneError("line %d: %r defined twice" % (number, words[1]))
            macros[words[1]] = []
        elif words[0] == "voice" and len(words) >= 2:
            name = words[1]
            if name in macros or name in voices:
                raise TuneError("line %d: %r defined twice" % (number, name))
            o = parse_options(words[2:], number,
                              {"channel", "program", "velocity", "gate", "accent", "volume", "pan"})
            if "channel" not in o or "program" not in o:
                raise TuneError("line %d: a voice needs a channel and a program" % number)
            if not 1 <= o["channel"] <= 16 or not 1 <= o["program"] <= 128:
                raise TuneError("line %d: channel 1..16, program 1..128" % number)
            voices[name] = Voice(name, o["channel"] - 1, o["program"] - 1, o.get("velocity", 80),
                                 o.get("gate", 0.9), o.get("accent", 0), o.get("volume", 100),
                                 o.get("pan", 64))
            order.append(name)
        else:
            raise TuneError("line %d: cannot read %r" % (number, line))
    if not order:
        raise TuneError("no voices")
    bar = beats * DIVISION * 4 // beat_note
    return tempo, (beats, beat_note), bar, [voices[n] for n in order], macros


def expand(tokens, macros, depth=0):
    if depth > 20:
        raise TuneError("macros nested too deeply (a macro that uses itself?)")
    for tok, line in tokens:
        m = re.fullmatch(r"\$([A-Za-z_][\w-]*)(?:\*(\d+))?", tok)
        if m:
            if m.group(1) not in macros:
                raise TuneError("line %d: no macro %r" % (line, m.group(1)))
            for _ in range(int(m.group(2) or 1)):
                yield from expand(macros[m.group(1)], macros, depth + 1)
        else:
            yield tok, line


def compile_voice(voice, macros, bar):
    time, shift, velocity = 0, 0, voice.velocity
    for tok, line in expand(voice.tokens, macros):
        if tok == "|":
            if time % bar:
                raise TuneError("line %d: voice %s: bar line %d ticks into a bar"
                                % (line, voice.name, time % bar))
            continue
        m = re.fullmatch(r"(shift|vel)=(-?\d+)", tok)
        if m:
            if m.group(1) == "shift":
                shift = int(m.group(2))
            else:
                velocity = int(m.group(2))
            continue
        m = re.fullmatch(r"([^:@]+):([^:@]+)(?:@(\d+))?", tok)
        if not m:
            raise TuneError("line %d: bad token %r" % (line, tok))
        ticks = parse_duration(m.group(2), line)
        if m.group(1) != "r":
            vel = int(m.group(3)) if m.group(3) else velocity
            if time % bar == 0:
                vel += voice.accent
            vel = max(1, min(127, vel))
            sounding = max(1, min(ticks, int(round(ticks * voice.gate))))
            for name in m.group(1).split(","):
                pitch = parse_pitch(name, line)
                if voice.channel != 9:
                    pitch += shift
                if not 0 <= pitch <= 127:
                    raise TuneError("line %d: pitch out of range after shift" % line)
                voice.notes.append((time, time + sounding, pitch, vel))
        time += ticks
    voice.length = time


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def build(text):
    tempo, (beats, beat_note), bar, voices, macros = read_source(text)
    for v in voices:
        compile_voice(v, macros, bar)
    end = voices[0].length
    for v in voices:
        if v.length != end:
            raise TuneError("voice %s lasts %d ticks, voice %s %d"
                            % (v.name, v.length, voices[0].name, end))
    if end == 0 or end % bar:
        raise TuneError("the tune must fill a whole number of bars")

    # (time, group, order, bytes): group 0 set-up, 1 note-off, 2 note-on
    events = []
    seen = set()
    for index, v in enumerate(voices):
        if v.channel in seen:
            continue
        seen.add(v.channel)
        ch = v.channel
        setup = [bytes([0xC0 | ch, v.program]), bytes([0xB0 | ch, 7, v.volume]),
                 bytes([0xB0 | ch, 10, v.pan])]
        for k, msg in enumerate(setup):
            events.append((0, 0, (index, k), msg))
    for index, v in enumerate(voices):
        # a note that starts again before its previous sounding ends cuts
        # that one short, so that note-ons and note-offs stay paired
        spans = []
        active = {}
        for start, stop, pitch, vel in sorted(v.notes):
            if pitch in active and active[pitch][1] > start:
                active[pitch][1] = start
            active[pitch] = [start, stop, pitch, vel]
            spans.append(active[pitch])
        for start, stop, pitch, vel in spans:
            events.append((start, 2, (index, pitch), bytes([0x90 | v.channel, pitch, vel])))
            events.append((stop, 1, (index, pitch), bytes([0x90 | v.channel, pitch, 0])))

    # voices on one channel must not hold one pitch at the same time
    by_key = {}
    for time, group, order, msg in sorted(events, key=lambda e: (e[0], e[1], e[2])):
        if group == 0:
            continue
        key = (msg[0], msg[1])
        count = by_key.get(key, 0) + (1 if group == 2 else -1)
        if count not in (0, 1):
            raise TuneError("channel %d pitch %d sounds twice at tick %d" % ((msg[0] & 15) + 1, msg[1], time))
        by_key[key] = count

    if not any(e[0] == end for e in events):
        v = voices[0]
        events.append((end, 3, (0, 0), bytes([0xB0 | v.channel, 7, v.volume])))
    events.sort(key=lambda e: (e[0], e[1], e[2]))
    if events[-1][0] != end or any(e[0] > end for e in events):
        raise TuneError("an event falls after the end of the tune")

    track = bytearray()
    us_per_quarter = 60000000 // tempo
    track += b"\x00\xff\x51\x03" + us_per_quarter.to_bytes(3, "big")
    denominator_power = beat_note.bit_length() - 1
    track += b"\x00\xff\x58\x04" + bytes([beats, denominator_power, 24, 8])
    now, status = 0, None
    for time, _group, _order, msg in events:
        track += var_len(time - now)
        now = time
        if msg[0] != status:
            track += msg
            status = msg[0]
        else:
            track += msg[1:]
    track += b"\x00\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, DIVISION)
    return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print("usage: make_tune.py [OUTPUT_DIRECTORY]")
        return 0 if len(argv) == 2 else 2
    out_dir = argv[1] if len(argv) == 2 else DEFAULT_OUT
    with open(SOURCE, encoding="utf-8") as f:
        text = f.read()
    try:
        data = build(text)
    except TuneError as e:
        print("tune.txt: %s" % e, file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "tune.mid"), "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
