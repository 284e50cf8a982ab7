#!/usr/bin/env python3
"""The game's music scores (assets/music/<place>.score) to MIDI, and the rendered piece to a loop.

    score.py midi  SCORE OUT.mid      the score as a standard MIDI file, with a silent tail
    score.py fold  SCORE IN.wav OUT.wav
                                      cuts the rendering at the loop's exact sample and mixes
                                      what rang on past it (releases, reverb) into the start,
                                      so the piece joins itself without a click or a gap
    score.py info  SCORE              length in beats, seconds and samples
    score.py seam  SCORE PIECE.ogg [SCORE PIECE.ogg ...]
                                      checks that each built piece lasts its score's loop to
                                      the sample and joins itself with no click (a jump at the
                                      join larger than the music's own steps) and no gap (near
                                      silence either side of it)

A score is plain text; a `#` at the start of a word starts a comment. Lines:

    tempo 96                  beats (quarter notes) a minute
    meter 4                   beats a bar: every bar of every voice is held to it
    instrument NAME program P [volume V] [pan P] [reverb R] [velocity V] [drums]
                              a voice: P is the General MIDI program, 0-based (0 piano,
                              73 flute); `drums` puts it on the percussion channel
    section NAME [like OTHER] starts a section; `like` takes OTHER's voices, to be replaced
                              one by one by the lines that follow
    NAME: notes...            the notes of instrument NAME in the current section
    form A B A2 ...           the order the sections play in; the piece then loops to its start

Notes: a pitch (C5, F#4, Bb3) or a MIDI key number (42, for drums), or R for a rest, with
`:beats` for its length (`:2`, `:1/2`, `:3/2`; one beat when left out); pitches joined by `+`
sound together (C4+E4+G4:4); a trailing `!` accents the note; `@1/2` makes the notes after
it in that line last half a beat unless they say otherwise. `|` is a bar line. `[ ... ]*N`
plays the bracketed notes N times. An indented line carries on the line above. A section's
voices must all last the same, in whole bars; a voice a section leaves out is silent there.
"""

import math
import re
import struct
import subprocess
import sys
import wave
from array import array
from fractions import Fraction

# A comment starts with a `#` that opens a word: the `#` of a sharp (F#4) is not one.
COMMENT = re.compile(r"(?:^|(?<=\s))#")
RATE = 44100
PPQ = 480
TAIL_SECONDS = 4
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class ScoreError(Exception):
    pass


class Section:
    def __init__(self, like=None):
        # instrument -> [(start, length, keys, accent)], and how many beats its line lasts
        self.voices = dict(like.voices) if like else {}
        self.lengths = dict(like.lengths) if like else {}
        self.beats = Fraction(0)


class Score:
    def __init__(self):
        self.tempo = None
        self.meter = None
        self.instruments = {}  # name -> settings, in declaration order
        self.sections = {}  # name -> Section
        self.form = []

    def beats(self):
        return sum(self.sections[name].beats for name in self.form)

    def microseconds_per_beat(self):
        return round(60_000_000 / self.tempo)

    def loop_samples(self):
        # Counted from the tempo the MIDI file carries, so the cut falls where the player's
        # clock says the piece ends.
        return round(self.beats() * self.microseconds_per_beat() * RATE / 1_000_000)


def parse_key(token, where):
    if token.isdigit():
        key = int(token)
    else:
        letter = token[:1]
        rest = token[1:]
        if letter not in STEPS:
            raise ScoreError(f"{where}: '{token}' is not a pitch (like C5, F#4, Bb3) or a key number")
        step = STEPS[letter]
        if rest[:1] == "#":
            step, rest = step + 1, rest[1:]
        elif rest[:1] == "b":
            step, rest = step - 1, rest[1:]
        try:
            octave = int(rest)
        except ValueError:
            raise ScoreError(f"{where}: '{token}' is not a pitch (like C5, F#4, Bb3)") from None
        key = 12 * (octave + 1) + step
    if not 0 <= key <= 127:
        raise ScoreError(f"{where}: '{token}' is outside the MIDI keys")
    return key


def expand_repeats(tokens, where):
    out = []
    i = 0
    while i < len(tokens):
        token = tokens[i]
        if token == "[":
            depth, j = 1, i + 1
            while j < len(tokens) and depth:
                if tokens[j] == "[":
                    depth += 1
                elif tokens[j].startswith("]"):
                    depth -= 1
                j += 1
            if depth:
                raise ScoreError(f"{where}: '[' without its ']'")
            close = tokens[j - 1]
            times = close[2:] if close.startswith("]*") else ""
            if not times.isdigit():
                raise ScoreError(f"{where}: a repeat ends with ']*N', not '{close}'")
            out += expand_repeats(tokens[i + 1 : j - 1], where) * int(times)
            i = j
        elif token.startswith("]"):
            raise ScoreError(f"{where}: ']' without its '['")
        else:
            out.append(token)
            i += 1
    return out


def parse_voice(text, meter, where):
    tokens = text.replace("[", " [ ").replace("]", " ]").replace("|", " | ").split()
    # "]*4" stays one token, the repeat's end and its count.
    tokens = expand_repeats(tokens, where)
    notes = []
    time = Fraction(0)
    bar_start = Fraction(0)
    bar = 1
    default = Fraction(1)
    for token in tokens:
        if token.startswith("@"):
            try:
                default = Fraction(token[1:])
            except (ValueError, ZeroDivisionError):
                raise ScoreError(f"{where}: '{token}' is not a length (like @1/2)") from None
            continue
        if token == "|":
            if time - bar_start != meter:
                raise ScoreError(f"{where}: bar {bar} lasts {time - bar_start} beats, not {meter}")
            bar_start = time
            bar += 1
            continue
        accent = token.endswith("!")
        token = token.rstrip("!")
        pitch, _, length_text = token.partition(":")
        try:
            length = Fraction(length_text) if length_text else default
        except (ValueError, ZeroDivisionError):
            raise ScoreError(f"{where}: '{token}' has no length after ':'") from None
        if length <= 0:
            raise ScoreError(f"{where}: '{token}' lasts no time")
        if pitch != "R":
            keys = [parse_key(p, where) for p in pitch.split("+")]
            notes.append((time, length, keys, accent))
        time += length
    if time % meter:
        raise ScoreError(f"{where}: the voice lasts {time} beats, not whole bars of {meter}")
    return notes, time


def parse(path):
    score = Score()
    section = None
    with open(path, encoding="utf-8") as f:
        raw_lines = f.readlines()
    # An indented line carries on the one above it.
    lines = []
    for number, raw in enumerate(raw_lines, 1):
        text = COMMENT.split(raw, 1)[0].rstrip()
        if text.strip() and text[:1].isspace() and lines:
            lines[-1][1] += " " + text.strip()
        elif text.strip():
            lines.append([number, text.strip()])
    for number, line in lines:
        where = f"{path}:{number}"
        word, _, rest = line.partition(" ")
        args = rest.split()
        if word == "tempo":
            score.tempo = Fraction(args[0])
        elif word == "meter":
            score.meter = Fraction(args[0])
        elif word == "instrument":
            name = args[0]
            settings = {"program": None, "volume": 100, "pan": 64, "reverb": 40,
                        "velocity": 80, "drums": False}
            i = 1
            while i < len(args):
                if args[i] == "drums":
                    settings["drums"] = True
                    i += 1
                elif args[i] in settings and i + 1 < len(args):
                    settings[args[i]] = int(args[i + 1])
                    i += 2
                else:
                    raise ScoreError(f"{where}: unknown instrument setting '{args[i]}'")
            if settings["program"] is None and not settings["drums"]:
                raise ScoreError(f"{where}: instrument '{name}' needs a program")
            score.instruments[name] = settings
        elif word == "section":
            name = args[0]
            if len(args) == 3 and args[1] == "like":
                if args[2] not in score.sections:
                    raise ScoreError(f"{where}: section '{args[2]}' is not written yet")
                section = Section(score.sections[args[2]])
            elif len(args) == 1:
                section = Section()
            else:
                raise ScoreError(f"{where}: 'section NAME' or 'section NAME like OTHER'")
            score.sections[name] = section
        elif word == "form":
            score.form = args
        elif word.endswith(":"):
            name = word[:-1]
            if section is None:
                raise ScoreError(f"{where}: notes before the first section")
            if name not in score.instruments:
                raise ScoreError(f"{where}: no instrument '{name}'")
            if score.meter is None:
                raise ScoreError(f"{where}: 'meter' must come before the notes")
            section.voices[name], section.lengths[name] = parse_voice(rest, score.meter, where)
        else:
            raise ScoreError(f"{where}: unknown line '{word}'")
    if score.tempo is None or score.meter is None or not score.form:
        raise ScoreError(f"{path}: a score needs 'tempo', 'meter' and 'form'")
    for name, section in score.sections.items():
        lengths = set(section.lengths.values())
        if len(lengths) > 1:
            raise ScoreError(f"{path}: the voices of section '{name}' differ in length: "
                             + ", ".join(str(n) for n in sorted(lengths)))
        section.beats = lengths.pop() if lengths else Fraction(0)
    for name in score.form:
        if name not in score.sections:
            raise ScoreError(f"{path}: the form names section '{name}', which is not written")
        if not score.sections[name].beats:
            raise ScoreError(f"{path}: section '{name}' has no notes")
    return score


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events, end_tick):
    """events: (tick, order, bytes); note-offs sort before note-ons at the same tick."""
    data = bytearray()
    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += var_len(tick - now) + message
        now = tick
    data += var_len(max(0, end_tick - now)) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def midi(score):
    ticks = lambda beats: round(beats * PPQ)
    end = ticks(score.beats())
    # Past the loop, silence long enough for the last notes and the reverb to die away: the
    # fold mixes it back into the start.
    tail = end + ticks(Fraction(TAIL_SECONDS) * score.tempo / 60)
    tempo = score.microseconds_per_beat()
    tracks = [track([(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big"))], tail)]
    melodic = iter(c for c in range(16) if c != 9)
    for name, s in score.instruments.items():
        channel = 9 if s["drums"] else next(melodic)
        events = [(0, 0, bytes([0xB0 | channel, 7, s["volume"]])),
                  (0, 0, bytes([0xB0 | channel, 10, s["pan"]])),
                  (0, 0, bytes([0xB0 | channel, 91, s["reverb"]]))]
        if not s["drums"]:
            events.append((0, 0, bytes([0xC0 | channel, s["program"]])))
        start = Fraction(0)
        for section_name in score.form:
            section = score.sections[section_name]
            for time, length, keys, accent in section.voices.get(name, []):
                velocity = min(127, s["velocity"] + (20 if accent else 0))
                on, off = ticks(start + time), ticks(start + time + length)
                for key in keys:
                    # A hair short, so that a repeated key is struck again rather than merged.
                    events.append((on, 2, bytes([0x90 | channel, key, velocity])))
                    events.append((max(on + 1, off - 8), 1, bytes([0x80 | channel, key, 0])))
            start += section.beats
        tracks.append(track(events, tail))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return header + b"".join(tracks)


def fold(score, source, target):
    with wave.open(source, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        frames = w.readframes(w.getnframes())
    if width != 2 or rate != RATE:
        raise ScoreError(f"{source}: expected 16-bit {RATE} Hz, got {8 * width}-bit {rate} Hz")
    samples = array("h", frames)
    if sys.byteorder == "big":
        samples.byteswap()
    loop = score.loop_samples() * channels
    if len(samples) < loop:
        raise ScoreError(f"{source}: {len(samples) // channels} frames, shorter than the loop "
                         f"({loop // channels})")
    body, tail = samples[:loop], samples[loop:]
    if channels == 2:
        # One channel: a phone plays it through one speaker, and the file is half the size.
        body = array("h", ((a + b) // 2 for a, b in zip(body[0::2], body[1::2])))
        tail = array("h", ((a + b) // 2 for a, b in zip(tail[0::2], tail[1::2])))
        loop //= 2
        channels = 1
    # A tail longer than the loop (a short piece) wraps round it again, as a loop would.
    for i, value in enumerate(tail):
        j = i % loop
        body[j] = max(-32768, min(32767, body[j] + value))
    if sys.byteorder == "big":
        body.byteswap()
    with wave.open(target, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(body.tobytes())


def seam(score, path):
    """Problems at the join of a built piece with itself; empty when it joins cleanly."""
    # Decoded as the game's mixer decodes it (libvorbisfile, which keeps to the exact length
    # the file declares; ffmpeg's own decoder can leave the encoder's padding on).
    decoded = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "signed", "-b", "16",
                              "-L", "-c", "1", "-"], capture_output=True)
    if decoded.returncode:
        raise ScoreError(f"{path}: sox cannot decode it: {decoded.stderr.decode().strip()}")
    x = array("h", decoded.stdout)
    if sys.byteorder == "big":
        x.byteswap()
    window = RATE // 10
    if len(x) < 4 * window:
        raise ScoreError(f"{path}: too short to loop ({len(x)} samples)")
    problems = []
    # Any sample more or less than the score's loop shifts every beat after the first join.
    if len(x) != score.loop_samples():
        problems.append(f"{len(x)} samples where the score's loop is {score.loop_samples()}")
    # A click: the step from the last sample to the first is larger than any step the music
    # takes on either side of the join.
    around = list(x[-window:]) + list(x[:window])
    steps = [abs(b - a) for a, b in zip(around, around[1:])]
    join = steps[window - 1]
    others = steps[: window - 1] + steps[window:]
    if join > max(others) + 16:
        problems.append(f"a click at the join: a step of {join} where the music's largest near "
                        f"it is {max(others)}")
    # A gap: near silence just before or after the join, which a listener hears as a stop.
    for name, part in (("end", x[-window:]), ("start", x[:window])):
        rms = math.sqrt(sum(v * v for v in part) / len(part))
        level = 20 * math.log10(max(rms, 1) / 32768)
        if level < -50:
            problems.append(f"a gap at the join: the last/first 0.1 s ({name}) is at "
                            f"{level:.1f} dBFS")
    return problems


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "midi":
            data = midi(parse(argv[2]))
            with open(argv[3], "wb") as f:
                f.write(data)
        elif len(argv) == 5 and argv[1] == "fold":
            fold(parse(argv[2]), argv[3], argv[4])
        elif len(argv) >= 4 and len(argv) % 2 == 0 and argv[1] == "seam":
            failed = False
            for score_path, path in zip(argv[2::2], argv[3::2]):
                problems = seam(parse(score_path), path)
                print(f"{path}: " + ("; ".join(problems) if problems else "joins cleanly"))
                failed = failed or bool(problems)
            return 1 if failed else 0
        elif len(argv) == 3 and argv[1] == "info":
            score = parse(argv[2])
            print(f"{score.beats()} beats, {float(score.beats() * 60 / score.tempo):.2f} s, "
                  f"{score.loop_samples()} samples")
        else:
            print(__doc__.split("\n\n")[1], file=sys.stderr)
            return 2
    except (ScoreError, OSError, wave.Error) as e:
        print(f"score.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
