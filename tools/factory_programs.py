#!/usr/bin/env python3
"""Generates programs/factory_program_data.cpp, the sounds of the factory banks.

    python3 tools/factory_programs.py > programs/factory_program_data.cpp

Each bank is a table: a starting patch for the bank, then one row per program
that names only what makes that sound itself. Stepped parameters are written as
their step index, continuous ones as normalized values or through the unit
helpers below (seconds, Hz, semitones), which round to the bank's precision.
Master Volume in a row is the level that ships: tools/balance_levels.py writes
it there from the program survey. The generator checks every rule the table
must keep before it writes anything.
"""

import math
import os
import re
import sys
import types

PARAMS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "params")
TABLE = os.path.join(PARAMS, "parameter_table.h")
CHOICES = os.path.join(PARAMS, "choices.h")


def table_rows(text, macro):
    """The argument lists of every row of the table that starts with macro(."""
    rows = []
    for match in re.finditer(r"^%s\(" % macro, text, re.M):
        args, current, depth, position = [], "", 1, match.end()
        while depth:
            char = text[position]
            if char == '"':
                end = text.index('"', position + 1)
                current += text[position:end + 1]
                position = end + 1
                continue
            if char == "(":
                depth += 1
            elif char == ")":
                depth -= 1
                if not depth:
                    break
            if char == "," and depth == 1:
                args.append(current.strip())
                current = ""
            else:
                current += char
            position += 1
        args.append(current.strip())
        rows.append(args)
    return rows


def read_parameters(path=TABLE):
    """(patch key, index, step count N or None, default) from the C++ parameter
    table; a stepped default is its step index."""
    with open(path) as table:
        text = table.read()
    parameters = []
    for index, row in enumerate(table_rows(text, "PARAMETER")):
        key, steps, offset, initial = row[0], int(row[2]), int(row[3]), row[4]
        if steps:
            parameters.append((key, index, steps, int(initial) + offset))
        else:
            parameters.append((key, index, None, float(initial.rstrip("f"))))
    return parameters


def read_choices(path=CHOICES):
    """The named choices of params/choices.h: enum name -> {choice name: step}."""
    with open(path) as header:
        text = re.sub(r"//[^\n]*", "", header.read())
    choices = {}
    for name, body in re.findall(r"enum class (\w+) : int32_t \{([^}]*)\}", text):
        names = [item.strip() for item in body.split(",") if item.strip()]
        choices[name] = types.SimpleNamespace(**{item: step for step, item in enumerate(names)})
    return choices


# Patch key, parameter index and step count N (None for continuous parameters).
PARAMETERS = [(key, index, steps) for key, index, steps, _ in read_parameters()]
INDEX = {key: index for key, index, _ in PARAMETERS}
STEPS = {key: steps for key, _, steps in PARAMETERS}
TAIL = ["osc2_freq_semitones", "osc3_freq_semitones", "glide_on", "resonance_compensation"]
SOUND_ORDER = sorted(k for k, _, _ in PARAMETERS
                     if k not in ("pitch_bend", "mod_wheel") and k not in TAIL) + TAIL
NO_KB_ORDER = [k for k in SOUND_ORDER if k != "kb_mode"]

# ---------------------------------------------------------------------------
# Units. The engine maps: times 10^(4x-3) s, cutoff 20 * 600^x Hz, LFO rate
# 0.2 * 250^x Hz, "Normal" frequency x*14-7 semitones, "Fine" x*1.4-0.7
# semitones, Amount to Filter (x*10-5) * 16.8 semitones at full envelope.


def sec(s):
    return (math.log10(s) + 3.0) / 4.0


def hz(f):
    return math.log(f / 20.0) / math.log(600.0)


def lfo(f):
    return math.log(f / 0.2) / math.log(250.0)


def semis(n):
    return (n + 7.0) / 14.0


def cents(c):
    return (c / 100.0 + 0.7) / 1.4


def fenv(semitones):
    return 0.5 + semitones / 168.0


# Wave positions: frame / 255 of the wave sweep.
TRI = 0.0
RAMP = 0.1686     # concave ramp, frame 43
SAW = 0.3373      # sawtooth, frame 86
SPIKE = 0.3451    # saw with a narrow spike, frame 88
PULSE10 = 0.3961  # narrow pulse, frame 101
PULSE25 = 0.502   # quarter pulse, frame 128
PULSE35 = 0.5961  # frame 152
SQUARE = 0.6902   # square, frame 176
PULSE65 = 0.7843  # frame 200
PULSE80 = 0.902   # frame 230
PULSE92 = 1.0     # a narrow negative pulse, frame 255

# Octave steps: 0 = 32' (three octaves under the key) ... 3 = 4' (the key) ... 5 = 1'.

# The named steps of the choices, as the engine reads them.
_CHOICES = read_choices()
BusSource = _CHOICES["BusSource"]
BusDestination = _CHOICES["BusDestination"]
BusShaping = _CHOICES["BusShaping"]
PgmSource = _CHOICES["PgmSource"]
PgmDestination = _CHOICES["PgmDestination"]
FilterCircuit = _CHOICES["FilterCircuit"]
GateSource = _CHOICES["GateSource"]
KeyboardMode = _CHOICES["KeyboardMode"]
FrequencyMode = _CHOICES["FrequencyMode"]
PGM_SHAPING_OFF = 0       # MW / On PGM Shaping "Off"
PGM_SHAPING_CONSTANT = 1  # "Constant"


# Modulation routings, as dictionaries of settings.
def wheel_vibrato(amount, rate=5.5):
    return dict(mw_source=BusSource.Triangle, mw_destination=BusDestination.Pitch,
                mw_shaping=BusShaping.Programmer, mw_pgm_shaping=PGM_SHAPING_CONSTANT,
                mw_amount=amount, lfo_rate_normal=lfo(rate))


def wheel_filter(amount, source=BusSource.Triangle):
    return dict(mw_source=source, mw_destination=BusDestination.Filter,
                mw_shaping=BusShaping.Programmer, mw_pgm_shaping=PGM_SHAPING_CONSTANT,
                mw_amount=amount)


def wheel_wave(amount):
    return dict(mw_source=BusSource.Triangle, mw_destination=BusDestination.Wave,
                mw_shaping=BusShaping.Programmer, mw_pgm_shaping=PGM_SHAPING_CONSTANT,
                mw_amount=amount)


def on(source, destination, amount, shaping=BusShaping.Programmer,
       pgm_shaping=PGM_SHAPING_CONSTANT, pgm_source=PgmSource.Noise,
       pgm_dest=PgmDestination.LfoRate):
    """The always-on bus: source 0 Triangle, 1 Square, 2 OSC 3, 3 S+H, 4 Programmer;
    destination 0 Pitch, 1 OSC 2, 2 OSC 3, 3 Filter, 4 Wave, 5 Programmer."""
    return dict(on_source=source, on_destination=destination, on_amount=amount,
                on_shaping=shaping, on_pgm_shaping=pgm_shaping, on_pgm_source=pgm_source,
                on_pgm_dest=pgm_dest)


def env_to(destination, amount, pgm_source=PgmSource.FilterEnvelope,
           pgm_dest=PgmDestination.LfoRate):
    """The filter envelope (or another programmer source) through the On bus, unshaped."""
    return on(BusSource.Programmer, destination, amount, shaping=BusShaping.Programmer,
              pgm_shaping=PGM_SHAPING_OFF, pgm_source=pgm_source, pgm_dest=pgm_dest)


def delayed_vibrato(amount, rate=5.5):
    """Vibrato on the On bus that grows with the filter envelope's attack."""
    return dict(on(BusSource.Triangle, BusDestination.Pitch, amount,
                   shaping=BusShaping.FilterEnvelope), lfo_rate_normal=lfo(rate))


def auto_pan(amount):
    return on(BusSource.Triangle, BusDestination.Programmer, amount, pgm_dest=PgmDestination.Pan)


def merge(*parts, **settings):
    out = {}
    for part in parts:
        out.update(part)
    out.update(settings)
    return out


# ---------------------------------------------------------------------------
# Program 0 and the two programs given in full.

# The parameters' own defaults.
DEFAULT = {key: default for key, _, _, default in read_parameters()}

EIGHTIES_BASS = dict(
    pitch_range=11, lfo_rate_normal=0.5628, lfo_rate_synced=6, lfo_sync=0, fine_tune=0.5,
    glide_rate=0.0, mw_source=4, mw_destination=3, mw_shaping=0, mw_amount=1.0, on_source=4,
    on_destination=3, on_shaping=2, on_amount=0.1718, osc1_octave=1, osc1_wave=0.3905,
    one_two_sync=0, osc2_freq_normal=0.1564, osc2_freq_sensitive=0.5475, osc2_freq_semitones=7,
    osc2_octave=1, osc2_wave=0.6562, osc3_freq_normal=0.8477, osc3_freq_sensitive=0.5624,
    osc3_freq_semitones=7, osc3_octave=1, osc3_wave=0.6094, three_one_fm=0, three_kb_control=0,
    three_frequency=0, osc1_mix=0.9062, osc1_on=1, osc2_mix=0.8904, osc2_on=1, osc3_mix=0.875,
    osc3_on=1, noise_mix=0.5157, noise_on=0, cutoff=0.141, spacing=0.4533, resonance=0.22491,
    resonance_compensation=0.25, kb_cont_amount=0.6251, mode=0, filter_attack=0.0,
    filter_decay=0.656, filter_sustain=0.3125, filter_release=0.8906, filter_amount=1.0,
    volume_attack=0.0, volume_decay=0.6719, volume_sustain=0.8437, volume_release=0.6717,
    master_volume=0.7499, mw_pgm_source=1, mw_pgm_dest=2, mw_pgm_shaping=1, on_pgm_source=3,
    on_pgm_dest=4, on_pgm_shaping=1, lp_poles=3, hp_poles=0, filter_circuit=0,
    noise_circuit=0, gate=0, kb_mode=0, osc2_freq_sensitivity=1, osc3_freq_sensitivity=1,
    glide_on=1, release_on=1, osc1_stretch=0.5, osc2_stretch=0.5, osc3_stretch=0.5,
    drift_amount=64)

BLAST = dict(
    pitch_range=11, lfo_rate_normal=0.5784, lfo_rate_synced=15, lfo_sync=0, fine_tune=0.5,
    glide_rate=0.0, mw_source=0, mw_destination=5, mw_shaping=3, mw_amount=1.0, on_source=4,
    on_destination=0, on_shaping=0, on_amount=1.0, osc1_octave=0, osc1_wave=0.0,
    one_two_sync=1, osc2_freq_normal=0.5587, osc2_freq_sensitive=0.4068, osc2_freq_semitones=7,
    osc2_octave=0, osc2_wave=0.5781, osc3_freq_normal=1.0, osc3_freq_sensitive=0.5781,
    osc3_freq_semitones=7, osc3_octave=3, osc3_wave=0.8437, three_one_fm=1, three_kb_control=1,
    three_frequency=1, osc1_mix=0.5936, osc1_on=1, osc2_mix=0.8594, osc2_on=1, osc3_mix=0.5626,
    osc3_on=1, noise_mix=1.0, noise_on=0, cutoff=0.3121, spacing=1.0, resonance=0.0,
    resonance_compensation=0.25, kb_cont_amount=0.6563, mode=1, filter_attack=0.0,
    filter_decay=0.7811, filter_sustain=0.0, filter_release=0.5782, filter_amount=1.0,
    volume_attack=0.0, volume_decay=0.0, volume_sustain=1.0, volume_release=0.6407,
    master_volume=0.8127, mw_pgm_source=13, mw_pgm_dest=3, mw_pgm_shaping=1, on_pgm_source=3,
    on_pgm_dest=3, on_pgm_shaping=1, lp_poles=3, hp_poles=0, filter_circuit=0,
    noise_circuit=0, gate=0, osc2_freq_sensitivity=0, osc3_freq_sensitivity=0, glide_on=1,
    release_on=1, osc1_stretch=0.5, osc2_stretch=0.5, osc3_stretch=0.5, drift_amount=64)

# Settings that every sound program carries unchanged.
FIXED = dict(fine_tune=0.5, osc2_freq_semitones=7, osc3_freq_semitones=7,
             resonance_compensation=0.25, glide_on=1, osc1_stretch=0.5, osc2_stretch=0.5,
             osc3_stretch=0.5)

# A neutral sound to start each bank's own starting patch from.
BASE = merge(DEFAULT, FIXED, dict(
    pitch_range=1, lfo_rate_normal=lfo(5.5), mw_pgm_source=3, on_pgm_source=3,
    osc2_on=1, osc3_on=0, osc1_mix=0.85, osc2_mix=0.8, osc3_mix=0.75, noise_mix=0.6,
    release_on=1, gate=2))
del BASE["pitch_bend"], BASE["mod_wheel"], BASE["kb_mode"]

# ---------------------------------------------------------------------------
# Bass: weight low, tight envelopes. Plays from the 16' octave.

BASS_START = merge(BASE, wheel_filter(0.3), dict(
    osc1_octave=1, osc1_wave=SAW, osc2_octave=1, osc2_wave=SQUARE, osc3_octave=0,
    osc3_wave=TRI, cutoff=hz(110), resonance=0.12, kb_cont_amount=0.5,
    filter_amount=fenv(44), filter_decay=sec(0.25), filter_sustain=0.2,
    filter_release=sec(0.08), volume_decay=sec(0.6), volume_sustain=0.8,
    volume_release=sec(0.06), master_volume=0.74, gate=2, pitch_range=11))

BASS = [
    ("Accelerator", dict(osc2_wave=SAW, osc2_octave=2, filter_attack=sec(0.09),
                         filter_decay=sec(0.45), resonance=0.38, filter_amount=fenv(60),
                         glide_rate=0.22, master_volume=1.0)),
    ("Bassic", dict(cutoff=hz(160), filter_amount=fenv(36), filter_decay=sec(0.2),
                    resonance=0.05, osc2_mix=0.7, master_volume=0.8303)),
    ("Big Bottom", dict(osc3_on=1, osc3_octave=0, osc3_wave=SQUARE, osc3_mix=0.8,
                        cutoff=hz(85), filter_amount=fenv(30), filter_sustain=0.45,
                        filter_circuit=3, volume_sustain=0.95, master_volume=0.7915)),
    ("Bombasstic", dict(osc2_wave=SAW, osc2_freq_sensitivity=1, osc2_freq_sensitive=cents(9),
                        filter_circuit=4, cutoff=hz(140), resonance=0.3,
                        filter_amount=fenv(50), filter_decay=sec(0.3), master_volume=0.9052)),
    ("Bright Bass", dict(osc2_wave=PULSE25, cutoff=hz(520), filter_amount=fenv(38),
                         filter_decay=sec(0.5), filter_sustain=0.4, kb_cont_amount=0.8,
                         resonance=0.18, master_volume=0.8271)),
    ("Classic Talking", dict(lp_poles=1, spacing=0.62, resonance=0.56,
                             filter_attack=sec(0.05), filter_decay=sec(0.35),
                             filter_sustain=0.3, filter_amount=fenv(46), cutoff=hz(90),
                             master_volume=0.9034)),
    ("Destructoid", dict(three_one_fm=1, osc3_octave=1, osc3_wave=SAW, filter_circuit=5,
                         resonance=0.4, cutoff=hz(130), filter_amount=fenv(48),
                         master_volume=0.8869)),
    ("Detuned Double", dict(osc2_wave=SAW, osc2_freq_sensitivity=1,
                            osc2_freq_sensitive=cents(12), osc3_on=1, osc3_octave=0,
                            osc3_wave=SQUARE, osc3_mix=0.7, cutoff=hz(150), master_volume=0.8239)),
    ("Dirty Bass", dict(osc1_wave=PULSE35, osc2_wave=PULSE25, filter_circuit=4,
                        noise_on=1, noise_mix=0.45, cutoff=hz(120), resonance=0.25,
                        master_volume=0.8114)),
    ("Double Decker", dict(osc2_octave=2, osc2_wave=SAW, osc3_on=1, osc3_octave=0,
                           osc3_wave=TRI, osc3_mix=0.85, cutoff=hz(180),
                           filter_amount=fenv(34), master_volume=0.8897)),
    ("Fisticuffs", dict(filter_decay=sec(0.12), filter_sustain=0.05, filter_amount=fenv(56),
                        volume_decay=sec(0.35), volume_sustain=0.4, filter_circuit=3,
                        resonance=0.2, master_volume=0.9316)),
    ("Funky Rez", dict(resonance=0.66, filter_decay=sec(0.18), filter_sustain=0.1,
                       filter_amount=fenv(50), cutoff=hz(95), osc2_on=0, master_volume=1.0)),
    ("Gut Punch", dict(filter_decay=sec(0.06), filter_sustain=0.0, filter_amount=fenv(72),
                       filter_circuit=4, volume_decay=sec(0.3), volume_sustain=0.5,
                       master_volume=0.9122)),
    ("Hi Rez", dict(resonance=0.78, lp_poles=1, cutoff=hz(380), filter_amount=fenv(30),
                    filter_decay=sec(0.3), osc2_mix=0.6, master_volume=0.9718)),
    ("Hollow Bass", dict(osc1_wave=SQUARE, osc2_wave=SQUARE, osc2_octave=2, mode=1,
                         hp_poles=0, spacing=0.85, cutoff=hz(260), filter_amount=fenv(24),
                         master_volume=0.9)),
    ("Keeper", dict(osc2_wave=TRI, cutoff=hz(240), resonance=0.1, filter_decay=sec(0.8),
                    filter_sustain=0.5, filter_amount=fenv(26), volume_sustain=0.9,
                    master_volume=0.8562)),
    ("Lo Rez", dict(resonance=0.5, cutoff=hz(70), filter_amount=fenv(40),
                    filter_decay=sec(0.25), osc2_wave=SAW, master_volume=1.0)),
    ("Low Pro", dict(osc1_wave=TRI, osc2_wave=TRI, osc2_freq_sensitivity=1,
                     osc2_freq_sensitive=cents(5), cutoff=hz(150), filter_amount=fenv(10),
                     resonance=0.0, lp_poles=1, master_volume=0.799)),
    ("Nice One", dict(osc1_wave=SQUARE, osc2_wave=SAW, osc2_octave=2, cutoff=hz(200),
                      filter_decay=sec(0.4), filter_sustain=0.3, master_volume=0.8176)),
    ("Night Drive", dict(glide_rate=0.35, gate=0, osc2_wave=SAW, osc2_freq_sensitivity=1,
                         osc2_freq_sensitive=cents(-8), filter_circuit=3, cutoff=hz(170),
                         filter_decay=sec(0.6), volume_release=sec(0.15), drift_amount=76,
                         master_volume=0.928)),
    ("Nostalgia", dict(osc1_wave=PULSE25, osc2_wave=PULSE25, osc2_octave=2,
                       **on(0, 4, 0.12), lfo_rate_normal=lfo(0.7), cutoff=hz(300),
                       filter_amount=fenv(28), master_volume=0.7372)),
    ("Perky", dict(filter_decay=sec(0.1), filter_sustain=0.0, filter_amount=fenv(60),
                   volume_decay=sec(0.25), volume_sustain=0.2, kb_cont_amount=1.0,
                   resonance=0.3, master_volume=0.9906)),
    ("Space Base", dict(osc2_freq_normal=semis(7), osc2_octave=1, spacing=0.72,
                        **on(3, 3, 0.08), lfo_rate_normal=lfo(3.0), cutoff=hz(160),
                        resonance=0.35, master_volume=0.946)),
    ("Stereo Bass", dict(spacing=0.78, osc2_wave=SAW, osc2_freq_sensitivity=1,
                         osc2_freq_sensitive=cents(10), cutoff=hz(150),
                         filter_amount=fenv(40), master_volume=0.8694)),
    ("Tardis Time", dict(**on(0, 1, 0.22), lfo_rate_normal=lfo(0.45), resonance=0.5,
                         osc2_wave=SAW, cutoff=hz(190), filter_sustain=0.5, gate=0,
                         master_volume=1.0)),
    ("Ultrathin", dict(osc1_wave=PULSE10, osc2_wave=PULSE10, mode=1, hp_poles=1,
                       spacing=0.8, cutoff=hz(420), filter_amount=fenv(30),
                       master_volume=1.0)),
    ("Upright", dict(osc1_wave=TRI, osc2_wave=RAMP, osc2_octave=1, cutoff=hz(180),
                     filter_decay=sec(0.35), filter_sustain=0.0, filter_amount=fenv(30),
                     volume_decay=sec(0.7), volume_sustain=0.0, volume_release=sec(0.2),
                     lp_poles=2, master_volume=0.8931)),
]

# ---------------------------------------------------------------------------
# Bright Lead: open, present, playing at the key (4') and above.

LEAD_START = merge(BASE, wheel_vibrato(0.018), dict(
    osc1_octave=3, osc1_wave=SAW, osc2_octave=3, osc2_wave=SAW, osc2_freq_sensitivity=1,
    osc2_freq_sensitive=cents(7), osc3_octave=2, osc3_wave=SQUARE, cutoff=hz(2600),
    resonance=0.15, kb_cont_amount=0.6, filter_amount=fenv(20), filter_decay=sec(0.6),
    filter_sustain=0.7, filter_release=sec(0.25), volume_attack=sec(0.004),
    volume_decay=sec(1.0), volume_sustain=0.9, volume_release=sec(0.2), master_volume=0.68,
    gate=0))

BRIGHT_LEAD = [
    ("Big Muff", dict(osc2_wave=SQUARE, filter_circuit=5, cutoff=hz(1500), resonance=0.2,
                      master_volume=0.815)),
    ("Quorsaw", dict(master_volume=0.8528)),
    ("Bowed Saw", dict(volume_attack=sec(0.18), filter_attack=sec(0.35),
                       filter_amount=fenv(24), **delayed_vibrato(0.004, 5.2),
                       master_volume=0.8828)),
    ("Broken Trim Pot", dict(**on(3, 0, 0.012), lfo_rate_normal=lfo(7.0),
                             osc2_freq_sensitive=cents(-18), drift_amount=100,
                             master_volume=0.9068)),
    ("Busy Monday", dict(**on(3, 3, 0.22), lfo_sync=3, lfo_rate_synced=15, resonance=0.4,
                         cutoff=hz(1400), master_volume=0.9568)),
    ("Classic Rock", dict(osc2_wave=SQUARE, osc2_octave=2, filter_circuit=4, resonance=0.2,
                          glide_rate=0.2, cutoff=hz(1900), master_volume=0.8308)),
    ("Cubic Power", dict(osc1_wave=SQUARE, osc2_wave=PULSE25, osc3_on=1, osc3_wave=SQUARE,
                         filter_circuit=3, cutoff=hz(2200), master_volume=0.7485)),
    ("ELP vs ELO", dict(osc2_wave=SQUARE, osc2_freq_sensitivity=0,
                        osc2_freq_normal=semis(7), glide_rate=0.4, resonance=0.22,
                        master_volume=0.876)),
    ("Envelope Check", dict(filter_attack=sec(0.3), filter_decay=sec(1.2),
                            filter_sustain=0.3, filter_amount=fenv(60), cutoff=hz(700),
                            resonance=0.4, master_volume=0.9351)),
    ("Evolution", dict(**on(0, 3, 0.25), lfo_rate_normal=lfo(0.3), resonance=0.35,
                       cutoff=hz(1600), drift_amount=90, master_volume=0.9459)),
    ("Faceball 2000", dict(osc1_wave=SQUARE, osc2_wave=PULSE25, osc2_octave=4,
                           osc2_freq_sensitivity=0, cutoff=1.0, filter_amount=0.5,
                           resonance=0.0, kb_cont_amount=0.0, gate=2, master_volume=0.6826)),
    ("Freezer Burn", dict(one_two_sync=1, osc2_freq_sensitivity=0, osc2_freq_normal=0.62,
                          noise_on=1, noise_circuit=1, noise_mix=0.5, mode=1, hp_poles=0,
                          spacing=0.7, cutoff=hz(3400), master_volume=1.0)),
    ("Manheim Christmas", dict(osc2_wave=SQUARE, glide_rate=0.3, resonance=0.3,
                               osc2_freq_sensitive=cents(4), cutoff=hz(2100),
                               master_volume=0.843)),
    ("Master Switch", dict(**on(1, 1, 0.3122), lfo_rate_normal=lfo(4.0),
                           osc2_freq_sensitivity=0, osc2_wave=PULSE25, master_volume=0.843)),
    ("Mild FM", dict(three_one_fm=1, osc3_octave=4, osc3_wave=TRI, osc3_on=0, osc2_mix=0.7,
                     osc1_wave=TRI, cutoff=hz(4200), master_volume=0.9226)),
    ("Modern Jazz", dict(osc1_wave=SQUARE, osc2_wave=SQUARE, glide_rate=0.25,
                         resonance=0.25, filter_amount=fenv(14), cutoff=hz(1800),
                         master_volume=0.7571)),
    ("Noise to Signal", dict(noise_on=1, noise_circuit=1, noise_mix=0.7,
                             filter_attack=sec(0.2), filter_amount=fenv(40),
                             **wheel_filter(0.4), drift_amount=80, master_volume=0.8495)),
    ("Octavized", dict(osc2_octave=4, osc3_on=1, osc3_octave=2, osc3_mix=0.7,
                       master_volume=0.8528)),
    ("Old School", dict(osc2_wave=PULSE35, cutoff=hz(2300), resonance=0.1, master_volume=0.7399)),
    ("Patch Chord", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(7), osc3_on=1,
                         osc3_octave=3, osc3_freq_normal=semis(-5), osc3_mix=0.7,
                         master_volume=0.8463)),
    ("Prog Piano", dict(gate=2, volume_decay=sec(0.9), volume_sustain=0.3,
                        filter_decay=sec(0.4), filter_sustain=0.2, filter_amount=fenv(36),
                        cutoff=hz(1100), master_volume=0.8828)),
    ("Resonant Fourths", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(5),
                              resonance=0.6, cutoff=hz(1300), master_volume=1.0)),
    ("Rhythmic Filter", dict(**on(1, 3, 0.35), lfo_sync=3, lfo_rate_synced=13,
                             cutoff=hz(900), resonance=0.3, master_volume=0.9208)),
    ("Rhythmic Wave", dict(**on(1, 4, 0.3), lfo_sync=3, lfo_rate_synced=10,
                           osc1_wave=PULSE25, osc2_wave=PULSE25, master_volume=0.7689)),
    ("Rock Opera", dict(osc2_wave=SQUARE, filter_circuit=4, **delayed_vibrato(0.006),
                        filter_attack=sec(0.4), master_volume=0.7724)),
    ("Shake n Bake", dict(**on(3, 3, 0.3), lfo_rate_normal=lfo(7.5), cutoff=hz(4500),
                          resonance=0.45, master_volume=0.9642)),
    ("Snarky", dict(osc1_wave=PULSE10, osc2_wave=PULSE10, mode=1, hp_poles=0, spacing=0.75,
                    resonance=0.45, lp_poles=1, master_volume=0.8528)),
    ("Space Lead", dict(glide_rate=0.45, spacing=0.66, **wheel_vibrato(0.012, 4.2),
                        drift_amount=100, master_volume=0.8528)),
    ("Squelch", dict(resonance=0.72, filter_decay=sec(0.15), filter_sustain=0.2,
                     filter_amount=fenv(60), filter_circuit=3, cutoff=hz(600), gate=2,
                     master_volume=1.0)),
    ("Super Saw", dict(osc2_freq_sensitive=cents(12), osc3_on=1, osc3_octave=3,
                       osc3_wave=SAW, osc3_freq_sensitivity=1, osc3_freq_sensitive=cents(-11),
                       osc1_mix=0.85, osc2_mix=0.85, osc3_mix=0.85, spacing=0.6,
                       cutoff=hz(5000), master_volume=0.808)),
    ("Sync Summoned", dict(one_two_sync=1, osc2_freq_sensitivity=0, osc2_freq_normal=0.45,
                           **env_to(1, 0.6), filter_decay=sec(0.8), master_volume=0.9351)),
    ("Take Five", dict(osc1_wave=PULSE35, osc2_wave=SQUARE, filter_attack=sec(0.03),
                       filter_amount=fenv(30), cutoff=hz(1200), **delayed_vibrato(0.004),
                       master_volume=0.7039)),
    ("Three Square", dict(osc1_wave=SQUARE, osc2_wave=SQUARE, osc2_octave=4, osc3_on=1,
                          osc3_octave=3, osc3_wave=SQUARE, osc3_freq_normal=semis(7),
                          cutoff=hz(3000), master_volume=0.7485)),
    ("Trombone", dict(osc2_octave=2, filter_attack=sec(0.08), filter_amount=fenv(32),
                      cutoff=hz(480), volume_attack=sec(0.03), glide_rate=0.2,
                      filter_decay=sec(0.5), filter_sustain=0.5, master_volume=0.9138)),
    ("Ultralight", dict(osc1_wave=PULSE92, osc2_wave=PULSE80, mode=1, hp_poles=1,
                        spacing=0.75, cutoff=hz(6000), master_volume=1.0)),
    ("Wave Shaper", dict(osc1_wave=TRI, osc2_wave=TRI, **env_to(4, 0.7),
                         filter_decay=sec(0.9), filter_sustain=0.2, master_volume=0.8463)),
    ("Whiz Kid", dict(osc2_octave=4, osc3_on=1, osc3_octave=4, osc3_freq_normal=semis(7),
                      glide_rate=0.15, cutoff=hz(3800), master_volume=0.8238)),
    ("Wide Open", dict(cutoff=1.0, resonance=0.0, filter_amount=0.5, osc3_on=1,
                       osc3_wave=SAW, osc3_octave=2, spacing=0.75, master_volume=0.7483)),
]

# ---------------------------------------------------------------------------
# Electro Bass: punchy, driven, short.

ELECTRO_START = merge(BASE, wheel_filter(0.35), dict(
    osc1_octave=1, osc1_wave=SAW, osc2_octave=1, osc2_wave=SQUARE, osc3_octave=1,
    osc3_wave=SAW, cutoff=hz(130), resonance=0.2, kb_cont_amount=0.55,
    filter_amount=fenv(50), filter_decay=sec(0.2), filter_sustain=0.12,
    filter_release=sec(0.06), volume_decay=sec(0.5), volume_sustain=0.7,
    volume_release=sec(0.05), master_volume=0.72, filter_circuit=3, gate=2))

ELECTRO_BASS = [
    ("Americano", dict(filter_circuit=0, filter_amount=fenv(45), cutoff=hz(140),
                       master_volume=0.8723)),
    ("Armadillo", dict(filter_circuit=4, osc1_wave=PULSE35, resonance=0.3,
                       filter_decay=sec(0.14), master_volume=0.8203)),
    ("Attitude Bass", dict(filter_circuit=5, filter_amount=fenv(40), filter_decay=sec(0.3),
                           master_volume=0.8794)),
    ("Baking Bass", dict(osc1_wave=TRI, cutoff=hz(220), filter_decay=sec(0.5),
                         filter_sustain=0.4, filter_circuit=0, master_volume=0.8623)),
    ("Barber Pole", dict(**on(0, 1, 0.1), lfo_rate_normal=lfo(0.25), spacing=0.65,
                         resonance=0.35, gate=0, drift_amount=88, master_volume=0.9787)),
    ("Big Boss", dict(osc3_on=1, osc1_octave=0, osc3_freq_sensitivity=1,
                      osc3_freq_sensitive=cents(-9), cutoff=hz(110), master_volume=0.8995)),
    ("Bigger Badder", dict(osc3_on=1, osc2_wave=SAW, filter_circuit=4, resonance=0.35,
                           master_volume=0.8794)),
    ("Bossy Major", dict(osc2_freq_normal=semis(4), osc3_on=1, osc3_freq_normal=semis(7),
                         osc3_mix=0.7, filter_circuit=0, cutoff=hz(200), master_volume=0.8926)),
    ("Butter Bass", dict(osc1_wave=TRI, osc2_wave=TRI, lp_poles=1, cutoff=hz(180),
                         resonance=0.05, filter_circuit=0, master_volume=0.8459)),
    ("CMOS", dict(osc1_wave=PULSE10, osc2_wave=SQUARE, cutoff=hz(520), filter_amount=fenv(20),
                  filter_circuit=0, master_volume=0.859)),
    ("Chipper", dict(osc1_wave=PULSE25, osc2_on=0, filter_decay=sec(0.08),
                     volume_decay=sec(0.18), volume_sustain=0.25, cutoff=hz(300),
                     master_volume=1.0)),
    ("Classic Rez", dict(resonance=0.6, filter_circuit=0, osc2_on=0, osc1_mix=1.0,
                         master_volume=1.0)),
    ("Cruel Squarer", dict(osc1_wave=SQUARE, filter_circuit=5, filter_amount=fenv(55),
                           master_volume=0.87)),
    ("Damped Square", dict(osc1_wave=SQUARE, osc2_octave=2, cutoff=hz(90),
                           filter_decay=sec(0.12), filter_sustain=0.0,
                           volume_decay=sec(0.4), volume_sustain=0.0,
                           filter_circuit=0, master_volume=0.879)),
    ("Data Packet", dict(osc1_wave=SQUARE, **on(3, 3, 0.25), lfo_sync=3, lfo_rate_synced=15,
                         resonance=0.4, master_volume=0.8892)),
    ("Detroit Minor", dict(osc2_freq_normal=semis(3), osc2_wave=SAW, osc3_on=1,
                           osc3_freq_normal=semis(7), osc3_mix=0.72, cutoff=hz(190),
                           master_volume=0.975)),
    ("Dial In", dict(resonance=0.55, filter_amount=fenv(35), **wheel_filter(0.6),
                     master_volume=1.0)),
    ("Don't Tell", dict(osc1_wave=TRI, osc2_wave=PULSE25, cutoff=hz(150),
                        filter_amount=fenv(20), master_volume=0.8626, filter_circuit=0)),
    ("Electro Saw", dict(osc2_wave=SAW, osc2_freq_sensitivity=1, osc2_freq_sensitive=cents(6),
                         filter_amount=fenv(60), filter_decay=sec(0.15), master_volume=0.9638)),
    ("Error Code", dict(three_one_fm=1, osc3_octave=2, osc3_freq_normal=semis(6), osc3_on=0,
                        osc1_wave=SQUARE, resonance=0.3, master_volume=0.833)),
    ("Funkd Bass", dict(resonance=0.45, filter_decay=sec(0.12), filter_amount=fenv(60),
                        kb_cont_amount=0.8, osc2_on=0, osc1_mix=1.0, master_volume=1.0)),
    ("Ghastly Bass", dict(noise_on=1, noise_mix=0.9, filter_circuit=4, **on(0, 3, 0.2),
                          lfo_rate_normal=lfo(0.6), resonance=0.5, cutoff=hz(260),
                          volume_attack=sec(0.06), filter_attack=sec(0.15), master_volume=0.8892)),
    ("Go Fourth", dict(osc2_freq_normal=semis(5), osc2_wave=SAW, cutoff=hz(170),
                       master_volume=0.9939)),
    ("Talmer", dict(osc1_wave=PULSE25, osc2_wave=PULSE65, **on(0, 4, 0.1),
                    lfo_rate_normal=lfo(1.2), master_volume=0.8267)),
    ("Imagine", dict(osc1_wave=TRI, osc2_wave=SQUARE, glide_rate=0.28, gate=0,
                     cutoff=hz(160), filter_circuit=0, master_volume=0.859)),
    ("Keen Bass", dict(resonance=0.25, filter_amount=fenv(70), filter_decay=sec(0.08),
                       master_volume=0.9064)),
    ("Lectro", dict(osc2_freq_sensitivity=1, osc2_freq_sensitive=cents(-7), master_volume=0.8995)),
    ("Lush Bass", dict(osc3_on=1, osc2_wave=SAW, osc2_freq_sensitivity=1,
                       osc2_freq_sensitive=cents(8), osc3_freq_sensitivity=1,
                       osc3_freq_sensitive=cents(-8), spacing=0.62, filter_circuit=0,
                       filter_amount=fenv(30), volume_sustain=0.9, master_volume=0.811)),
    ("Mellow Bass", dict(osc1_wave=TRI, osc2_wave=SAW, cutoff=hz(100), filter_amount=fenv(18),
                         filter_circuit=0, resonance=0.08, master_volume=0.9064)),
    ("Meta Square", dict(osc1_wave=SQUARE, osc2_octave=2, **on(0, 4, 0.14),
                         lfo_rate_normal=lfo(2.0), master_volume=0.8656)),
    ("Moto Bass", dict(osc2_freq_sensitivity=1, osc2_freq_sensitive=cents(22),
                       **on(0, 3, 0.06), lfo_rate_normal=lfo(6.0), drift_amount=50,
                       master_volume=0.8557)),
    ("New School", dict(one_two_sync=1, osc2_freq_normal=0.42, osc2_wave=SAW,
                        filter_circuit=4, osc1_mix=0.7, master_volume=1.0)),
    ("Nightmare", dict(three_one_fm=1, osc3_octave=0, noise_on=1, noise_mix=0.4,
                       filter_circuit=5, resonance=0.45, master_volume=0.8801)),
    ("POW Bass", dict(filter_decay=sec(0.05), filter_amount=fenv(80), filter_sustain=0.0,
                      volume_decay=sec(0.4), volume_sustain=0.3, filter_circuit=4,
                      master_volume=0.9064)),
    ("Quacker", dict(resonance=0.6, lp_poles=1, spacing=0.7, filter_decay=sec(0.1),
                     filter_amount=fenv(55), filter_circuit=0, master_volume=0.9275)),
    ("Rubbery", dict(glide_rate=0.3, gate=0, resonance=0.4, filter_decay=sec(0.3),
                     master_volume=0.9675)),
    ("Saw Alert", dict(osc2_wave=SAW, one_two_sync=1, osc2_freq_normal=0.55,
                       cutoff=hz(300), master_volume=1.0)),
    ("Sawy Bass", dict(osc2_wave=SAW, osc2_freq_sensitivity=1, osc2_freq_sensitive=cents(14),
                       filter_circuit=0, master_volume=0.924)),
    ("Squaring Bass", dict(osc1_wave=SQUARE, osc2_octave=0, osc2_wave=SQUARE,
                           master_volume=0.8623)),
    ("Stringent", dict(mode=1, hp_poles=0, spacing=0.8, osc2_wave=SAW, cutoff=hz(240),
                       master_volume=1.0)),
    ("Talker", dict(**on(0, 3, 0.18), lfo_rate_normal=lfo(1.5), resonance=0.5,
                    lp_poles=1, master_volume=0.9601)),
    ("The Foundation", dict(osc1_octave=0, osc1_wave=TRI, osc2_wave=SQUARE, cutoff=hz(100),
                            filter_amount=fenv(26), filter_circuit=0, volume_sustain=0.9,
                            master_volume=0.879)),
    ("Toadstool", dict(resonance=0.5, filter_attack=sec(0.02), filter_decay=sec(0.25),
                       lp_poles=2, master_volume=0.9787)),
    ("Tom Cat", dict(**env_to(0, 0.3), filter_decay=sec(0.12), osc2_on=0, resonance=0.3,
                     osc1_mix=1.0, master_volume=1.0)),
    ("Trinity", dict(osc3_on=1, osc2_octave=2, osc3_octave=3, osc3_mix=0.6,
                     filter_circuit=0, master_volume=0.924)),
    ("Ultran", dict(cutoff=hz(420), resonance=0.35, filter_amount=fenv(40), master_volume=0.9491)),
    ("Upset Bass", dict(**on(3, 3, 0.2), lfo_rate_normal=lfo(8.0), filter_circuit=4,
                        master_volume=0.8395)),
    ("What If", dict(osc2_freq_normal=semis(6), three_one_fm=1, osc3_octave=2,
                     filter_circuit=0, master_volume=0.9134)),
    ("Wub Wub Bass", dict(**on(0, 3, 0.7), lfo_sync=3, lfo_rate_synced=13, resonance=0.42,
                          filter_amount=fenv(10), filter_sustain=1.0, volume_sustain=1.0,
                          cutoff=hz(220), gate=0, master_volume=0.8892)),
    ("Yet Another House", dict(osc2_octave=2, osc2_wave=SQUARE, volume_decay=sec(0.3),
                               volume_sustain=0.35, filter_decay=sec(0.15), master_volume=1.0)),
]

# ---------------------------------------------------------------------------
# FX: evolving, noisy, swept, synced and modulated.

FX_START = merge(BASE, dict(
    osc1_octave=3, osc1_wave=SAW, osc2_octave=3, osc2_wave=SQUARE, osc3_octave=3,
    osc3_wave=TRI, cutoff=hz(1200), resonance=0.3, kb_cont_amount=0.5,
    filter_amount=fenv(30), filter_decay=sec(1.5), filter_sustain=0.3,
    filter_release=sec(0.8), volume_attack=sec(0.01), volume_decay=sec(2.0),
    volume_sustain=0.8, volume_release=sec(0.9), master_volume=0.7, gate=2,
    lfo_rate_normal=lfo(1.0)))

FX = [
    ("Broken Drum", dict(noise_on=1, noise_circuit=1, noise_mix=1.0, osc1_mix=1.0,
                         **env_to(0, 0.5),
                         filter_decay=sec(0.15), filter_sustain=0.0, volume_decay=sec(0.25),
                         volume_sustain=0.0, volume_release=sec(0.25), osc1_octave=1,
                         osc1_wave=TRI, osc2_on=0, three_one_fm=1, osc3_octave=2,
                         master_volume=1.0)),
    ("Broken Gong", dict(three_one_fm=1, osc3_freq_normal=semis(-2.5), osc3_octave=2,
                         osc1_wave=TRI, osc2_freq_normal=semis(6.3), osc2_wave=TRI,
                         volume_decay=sec(3.5), volume_sustain=0.0, volume_release=sec(3.0),
                         filter_decay=sec(2.5), filter_sustain=0.0, filter_amount=fenv(40),
                         master_volume=1.0)),
    ("Documentary", dict(**on(0, 4, 0.25), lfo_rate_normal=lfo(0.2), volume_attack=sec(0.6),
                         filter_attack=sec(1.5), osc1_wave=RAMP, osc2_wave=PULSE25,
                         gate=0, drift_amount=84, master_volume=0.8256)),
    ("Droplets", dict(**on(3, 3, 0.35), lfo_rate_normal=lfo(6.0), resonance=0.82,
                      cutoff=hz(700), filter_amount=0.5, osc1_wave=TRI, osc2_on=0,
                      master_volume=1.0)),
    ("FM Fade", dict(three_one_fm=1, osc3_octave=4, osc1_wave=TRI, osc2_on=0,
                     volume_attack=sec(1.8), filter_attack=sec(2.5), filter_amount=fenv(40),
                     cutoff=hz(500), master_volume=1.0)),
    ("FM Rez", dict(three_one_fm=1, osc3_octave=2, resonance=0.7, cutoff=hz(800), osc1_mix=1.0,
                    filter_amount=fenv(45), filter_decay=sec(0.6), osc2_on=0, mode=1,
                    hp_poles=0, spacing=0.5, master_volume=1.0)),
    ("Filter Noise", dict(osc1_on=0, osc2_on=0, noise_on=1, noise_circuit=1,
                          noise_mix=0.9, **on(0, 3, 0.3), lfo_rate_normal=lfo(0.4),
                          resonance=0.65, cutoff=hz(900), master_volume=1.0)),
    ("Future Jazz", dict(one_two_sync=1, osc2_freq_normal=0.5, **on(3, 1, 0.3),
                         lfo_rate_normal=lfo(5.0), osc1_mix=0.6, master_volume=0.9552)),
    ("Hammer Time", dict(three_one_fm=1, osc3_octave=4, osc3_freq_normal=semis(3.5),
                         mode=1, hp_poles=0, spacing=0.7, volume_decay=sec(0.4),
                         volume_sustain=0.0, filter_decay=sec(0.2), filter_sustain=0.0,
                         filter_amount=fenv(50), master_volume=0.9848)),
    ("Kick", dict(osc1_octave=2, osc1_wave=TRI, osc1_mix=1.0, osc2_on=0,
                  **env_to(0, 0.9), filter_decay=sec(0.05), filter_sustain=0.0,
                  filter_amount=fenv(20), cutoff=hz(180), kb_cont_amount=0.0,
                  resonance=0.0, volume_decay=sec(0.18), volume_sustain=0.0,
                  volume_release=sec(0.2), volume_attack=0.0, master_volume=1.0)),
    ("Knocker", dict(resonance=0.85, cutoff=hz(600), filter_decay=sec(0.04),
                     filter_sustain=0.0, filter_amount=fenv(24), volume_decay=sec(0.12),
                     volume_sustain=0.0, volume_release=sec(0.1), osc2_on=0,
                     volume_attack=0.0, master_volume=1.0)),
    ("Rhythmic Chord", dict(osc2_freq_normal=semis(4), osc3_on=1, osc3_freq_normal=semis(7),
                            **on(1, 5, 0.9, pgm_dest=8, pgm_shaping=0), lfo_sync=3,
                            lfo_rate_synced=13, master_volume=0.392)),
    ("Slow Fade", dict(volume_attack=sec(3.2), volume_release=sec(3.0), filter_attack=sec(4.0),
                       osc2_freq_sensitivity=1, osc2_freq_sensitive=cents(8),
                       resonance=0.15, gate=0, drift_amount=96, master_volume=1.0)),
    ("Slowly Dying", dict(volume_decay=sec(6.0), volume_sustain=0.0, volume_release=sec(2.0),
                          filter_decay=sec(5.0), filter_sustain=0.0, filter_amount=fenv(50),
                          drift_amount=127, cutoff=hz(300), master_volume=0.8745)),
    ("THX 1337", dict(glide_rate=0.92, gate=0, osc1_octave=1, osc2_octave=2, osc3_on=1,
                      osc2_wave=SAW, osc3_wave=SAW, osc3_freq_sensitivity=1,
                      osc3_freq_sensitive=cents(15), filter_attack=sec(4.5),
                      filter_amount=fenv(50), cutoff=hz(150), drift_amount=110,
                      master_volume=1.0)),
    ("Wave", dict(osc1_on=0, osc2_on=0, noise_on=1, noise_circuit=2, noise_mix=1.0,
                  **on(0, 3, 0.4), lfo_rate_normal=lfo(0.25), cutoff=hz(800),
                  resonance=0.2, volume_attack=sec(1.0), drift_amount=30, master_volume=1.0)),
]

# ---------------------------------------------------------------------------
# Perc Lead: short plucked decays.

PERC_START = merge(BASE, dict(
    osc1_octave=3, osc1_wave=SAW, osc2_octave=3, osc2_wave=SQUARE, osc2_freq_sensitivity=1,
    osc2_freq_sensitive=cents(5), osc3_octave=4, osc3_wave=TRI, cutoff=hz(450),
    resonance=0.2, kb_cont_amount=0.8, filter_amount=fenv(45), filter_decay=sec(0.2),
    filter_sustain=0.0, filter_release=sec(0.2), volume_decay=sec(0.4), volume_sustain=0.0,
    volume_release=sec(0.3), master_volume=0.74, gate=2))

PERC_LEAD = [
    ("80s Hit", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(7), osc2_wave=SAW,
                     filter_circuit=3, volume_decay=sec(0.55), master_volume=1.0)),
    ("B4", dict(osc1_wave=TRI, osc2_wave=TRI, osc2_octave=4, osc3_on=1, volume_decay=sec(0.9),
                volume_sustain=0.35, cutoff=hz(2500), filter_amount=fenv(12),
                master_volume=0.9139)),
    ("Cheeseball", dict(osc1_wave=SQUARE, osc2_freq_sensitive=cents(14),
                        **wheel_vibrato(0.02), cutoff=hz(900), master_volume=0.8303)),
    ("Cubic Rez", dict(osc1_wave=SQUARE, osc2_wave=SQUARE, resonance=0.65, master_volume=0.9104)),
    ("Monoclav", dict(osc1_wave=PULSE25, osc2_wave=PULSE10, mode=1, hp_poles=0, spacing=0.8,
                      filter_decay=sec(0.15), volume_decay=sec(0.3), cutoff=hz(700),
                      master_volume=1.0)),
    ("Neon", dict(one_two_sync=1, osc2_freq_sensitivity=0, osc2_freq_normal=0.6,
                  filter_decay=sec(0.25), cutoff=hz(800), master_volume=0.9174)),
    ("Nosey", dict(noise_on=1, noise_circuit=1, noise_mix=0.6, osc1_wave=PULSE35,
                   filter_decay=sec(0.1), master_volume=0.7869)),
    ("Original Hip", dict(osc2_on=0, osc1_mix=1.0, filter_decay=sec(0.12), volume_decay=sec(0.3),
                          resonance=0.3, master_volume=1.0)),
    ("Panning Bells", dict(three_one_fm=1, osc3_octave=5, osc3_freq_normal=semis(2),
                           osc1_wave=TRI, osc2_on=0, **auto_pan(0.9), lfo_rate_normal=lfo(0.8),
                           volume_decay=sec(1.6), volume_release=sec(1.2), cutoff=hz(2500),
                           filter_amount=fenv(20), filter_decay=sec(0.8), drift_amount=72,
                           master_volume=1.0)),
    ("Pizzacato", dict(osc1_wave=RAMP, osc2_wave=TRI, volume_decay=sec(0.13),
                       filter_decay=sec(0.08), volume_release=sec(0.12), master_volume=1.0)),
    ("Plucked Glass", dict(three_one_fm=1, osc3_octave=5, osc1_wave=TRI, mode=1, hp_poles=0,
                           spacing=0.75, cutoff=hz(3000), volume_decay=sec(0.5),
                           master_volume=1.0)),
    ("Plucked Triangles", dict(osc1_wave=TRI, osc2_wave=TRI, osc2_octave=4,
                               cutoff=hz(1500), filter_amount=fenv(20), master_volume=1.0)),
    ("Redonkulous Rez", dict(resonance=0.84, filter_amount=fenv(70), filter_decay=sec(0.3),
                             master_volume=1.0)),
    ("Rez Attack", dict(resonance=0.6, filter_decay=sec(0.06), filter_amount=fenv(50),
                        volume_sustain=0.3, volume_decay=sec(0.5), master_volume=0.9139)),
    ("Slow Filter", dict(filter_attack=sec(0.15), filter_decay=sec(0.4),
                         volume_decay=sec(0.55), master_volume=0.8496)),
    ("Stop Watch", dict(osc1_wave=PULSE10, osc2_on=0, mode=1, hp_poles=1, spacing=0.85,
                        cutoff=hz(3500), volume_decay=sec(0.035), volume_release=sec(0.03),
                        filter_decay=sec(0.02), master_volume=1.0)),
    ("Thumb Piano", dict(osc1_wave=TRI, osc2_wave=TRI, osc2_freq_sensitive=cents(-4),
                         three_one_fm=1, osc3_octave=3, osc3_freq_normal=semis(5),
                         volume_decay=sec(0.55), cutoff=hz(1800), filter_amount=fenv(18),
                         master_volume=1.0)),
    ("Velocity Rez", dict(**on(4, 3, 0.4, shaping=1, pgm_source=1), resonance=0.55,
                          cutoff=hz(300), master_volume=1.0)),
]

# ---------------------------------------------------------------------------
# Soft Lead: gentle attacks, rounded waves, modest filters.

SOFT_START = merge(BASE, wheel_vibrato(0.014, 5.0), dict(
    osc1_octave=3, osc1_wave=TRI, osc2_octave=3, osc2_wave=RAMP, osc2_freq_sensitivity=1,
    osc2_freq_sensitive=cents(4), osc3_octave=2, osc3_wave=TRI, cutoff=hz(950),
    resonance=0.08, kb_cont_amount=0.7, filter_amount=fenv(10), filter_decay=sec(0.8),
    filter_sustain=0.7, filter_release=sec(0.4), volume_attack=sec(0.03),
    volume_decay=sec(1.5), volume_sustain=0.9, volume_release=sec(0.35), master_volume=0.74,
    gate=0, glide_rate=0.1))

SOFT_LEAD = [
    ("Acid Jazz", dict(resonance=0.35, glide_rate=0.3, osc2_wave=SAW, cutoff=hz(700),
                       master_volume=0.9209)),
    ("Chick Filet", dict(osc1_wave=SQUARE, osc2_wave=SQUARE, glide_rate=0.32,
                         cutoff=hz(800), master_volume=0.6775)),
    ("Detune Sweep", dict(**on(0, 1, 0.012), lfo_rate_normal=lfo(0.3), osc2_wave=SAW,
                          drift_amount=90, master_volume=0.8628)),
    ("Educational TV", dict(osc1_wave=SQUARE, osc2_on=0, **on(0, 0, 0.006), master_volume=0.8114)),
    ("Either", dict(osc1_wave=PULSE35, osc2_wave=PULSE35, **on(0, 4, 0.1),
                    lfo_rate_normal=lfo(0.9), master_volume=0.6621)),
    ("English Horn", dict(osc1_wave=PULSE10, osc2_on=0, mode=1, hp_poles=0, spacing=0.8,
                          cutoff=hz(1200), **delayed_vibrato(0.004), filter_attack=sec(0.4),
                          master_volume=0.9982)),
    ("Half The Man", dict(osc2_octave=2, osc2_freq_sensitivity=0, osc2_wave=TRI,
                          master_volume=0.8863)),
    ("High Fives", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(7), osc2_mix=0.7,
                        master_volume=0.9209)),
    ("High Fours", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(5), osc2_mix=0.7,
                        master_volume=0.9174)),
    ("Lazy Sunday", dict(volume_attack=sec(0.15), glide_rate=0.42, drift_amount=100,
                         master_volume=0.796)),
    ("Mellow Jello", dict(**on(0, 3, 0.1), lfo_rate_normal=lfo(1.8), osc2_wave=SAW,
                          cutoff=hz(600), master_volume=0.8208)),
    ("Silky", dict(osc2_wave=TRI, osc2_freq_sensitive=cents(9), osc3_on=1, osc3_mix=0.6,
                   cutoff=hz(1400), volume_attack=sec(0.06), drift_amount=48,
                   master_volume=0.8271)),
    ("Simple Sync", dict(one_two_sync=1, osc2_freq_sensitivity=0, osc2_freq_normal=0.4,
                         osc2_wave=SAW, cutoff=hz(1800), **env_to(1, 0.4), master_volume=0.8628)),
    ("Singing Mod Wheel", dict(**wheel_filter(0.5), resonance=0.55, osc2_wave=SAW,
                               cutoff=hz(400), lp_poles=1, master_volume=0.8114)),
    ("Single Serving", dict(osc1_wave=SAW, osc2_on=0, cutoff=hz(800), master_volume=0.9793)),
    ("Skinny", dict(osc1_wave=PULSE10, osc2_wave=PULSE92, mode=1, hp_poles=0,
                    spacing=0.8, cutoff=hz(1600), master_volume=0.9587)),
    ("Slow Saw", dict(osc1_wave=SAW, osc2_wave=SAW, volume_attack=sec(0.3),
                      filter_attack=sec(0.5), filter_amount=fenv(20), cutoff=hz(600),
                      master_volume=0.8399)),
    ("Smooth Glide", dict(glide_rate=0.68, osc2_wave=SAW, drift_amount=80, master_volume=0.8083)),
    ("Switched On", dict(osc1_wave=SQUARE, osc2_wave=SAW, osc2_octave=2, glide_rate=0.0,
                         filter_amount=fenv(24), filter_decay=sec(0.4), filter_sustain=0.5,
                         resonance=0.18, gate=2, master_volume=0.8271)),
    ("Sync Rez", dict(one_two_sync=1, osc2_freq_sensitivity=0, osc2_freq_normal=0.52,
                      resonance=0.5, cutoff=hz(650), master_volume=0.9352)),
    ("Touch Tone", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(-2.9),
                        osc2_octave=4, osc2_wave=TRI, cutoff=hz(4000), filter_amount=0.5,
                        glide_rate=0.0, drift_amount=20, master_volume=0.8863)),
    ("Tri Tone", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(6), osc2_wave=TRI,
                      osc3_on=1, osc3_octave=3, osc3_freq_normal=semis(-6), master_volume=0.8529)),
    ("Triangular", dict(osc2_on=0, cutoff=hz(3000), master_volume=0.9681)),
    ("Tricky", dict(**on(3, 4, 0.12), lfo_rate_normal=lfo(3.5), osc2_wave=TRI,
                    master_volume=0.799)),
    ("Ultrasmooth", dict(glide_rate=0.55, volume_attack=sec(0.12), cutoff=hz(650),
                         osc2_wave=TRI, lp_poles=3, drift_amount=110, master_volume=0.8021)),
    ("Vibrato Thirds", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(4),
                            osc2_wave=TRI, **on(0, 0, 0.012), lfo_rate_normal=lfo(5.8),
                            master_volume=0.8863)),
    ("Wind Tunnel", dict(osc1_on=0, osc2_on=0, noise_on=1, noise_circuit=2, noise_mix=1.0,
                         **on(0, 3, 0.28), lfo_rate_normal=lfo(0.22), resonance=0.62,
                         cutoff=hz(900), volume_attack=sec(0.5), volume_release=sec(1.2),
                         drift_amount=40, master_volume=1.0)),
]

# ---------------------------------------------------------------------------
# Synthwave: "BA" basses, "LD" leads and "SY" synths; six-decimal values and
# more drift than the other banks, as from worn analogue gear.

WAVE_START = merge(BASE, wheel_vibrato(0.016, 5.2), dict(
    kb_mode=0, osc1_octave=1, osc1_wave=SAW, osc2_octave=1, osc2_wave=SAW,
    osc2_freq_sensitivity=1, osc2_freq_sensitive=cents(6), osc3_octave=0, osc3_wave=SQUARE,
    cutoff=hz(160), resonance=0.18, kb_cont_amount=0.55, filter_amount=fenv(42),
    filter_decay=sec(0.3), filter_sustain=0.25, filter_release=sec(0.12),
    volume_decay=sec(0.8), volume_sustain=0.85, volume_release=sec(0.1),
    master_volume=0.72, gate=2, drift_amount=80))

WAVE_BASS = [
    ("BA Brenwick", dict(osc2_wave=SQUARE, drift_amount=72, master_volume=0.817208)),
    ("BA Dark Sustain", dict(cutoff=hz(90), filter_sustain=0.6, volume_sustain=1.0,
                             filter_amount=fenv(20), master_volume=0.845926)),
    ("BA Deep Stab", dict(filter_decay=sec(0.1), filter_sustain=0.0, volume_decay=sec(0.3),
                          volume_sustain=0.0, osc3_on=1, drift_amount=64, master_volume=0.93828)),
    ("BA Division", dict(osc2_octave=2, osc2_wave=PULSE25, filter_decay=sec(0.18),
                         master_volume=0.885794)),
    ("BA Founders", dict(osc2_freq_sensitive=cents(9), drift_amount=64, master_volume=0.882401)),
    ("BA Hard", dict(filter_circuit=4, osc2_wave=SQUARE, cutoff=hz(260), resonance=0.35,
                     filter_amount=fenv(60), filter_decay=sec(0.12), master_volume=0.820683)),
    ("BA Harsh", dict(filter_circuit=5, resonance=0.4, master_volume=0.911054, drift_amount=64)),
    ("BA Pell Varin", dict(osc1_wave=PULSE35, spacing=0.64, resonance=0.3,
                           master_volume=0.842686)),
    ("BA New Retro", dict(osc3_on=1, osc3_mix=0.7, filter_circuit=3, drift_amount=64,
                          master_volume=0.875654)),
    ("BA Overdriven", dict(filter_circuit=5, filter_amount=fenv(30), master_volume=0.873395)),
    ("BA Prodigal", dict(glide_rate=0.25, gate=0, resonance=0.32, drift_amount=64,
                         master_volume=0.945509)),
    ("BA Puncher", dict(filter_decay=sec(0.06), filter_amount=fenv(70), filter_sustain=0.05,
                        filter_circuit=3, master_volume=0.923987)),
    ("BA Reso", dict(resonance=0.62, osc2_on=0, osc1_mix=1.0, drift_amount=64, master_volume=1.0)),
    ("BA Rogue Sync", dict(one_two_sync=1, osc2_freq_sensitivity=0, osc2_freq_normal=0.48,
                           **env_to(1, 0.35), osc1_mix=0.7, master_volume=1.0)),
    ("BA Space Cowboy", dict(glide_rate=0.4, gate=0, spacing=0.7, **on(0, 3, 0.06),
                             lfo_rate_normal=lfo(0.5), drift_amount=64, master_volume=0.896051)),
    ("BA Staccato", dict(volume_decay=sec(0.15), volume_sustain=0.0, filter_decay=sec(0.09),
                         filter_sustain=0.0, master_volume=0.997698)),
    ("BA Sweep", dict(filter_attack=sec(0.25), filter_decay=sec(0.9), resonance=0.4,
                      drift_amount=64, master_volume=0.99007)),
    ("BA Three Saws", dict(osc3_on=1, osc3_wave=SAW, osc3_octave=1, osc3_freq_sensitivity=1,
                           osc3_freq_sensitive=cents(-7), master_volume=0.808182)),
    ("BA Tough", dict(osc1_wave=SQUARE, filter_circuit=4, filter_amount=fenv(50),
                      drift_amount=64, master_volume=0.777438)),
    ("BA Turbo Star", dict(filter_circuit=3, osc2_octave=2, resonance=0.45, cutoff=hz(320),
                           filter_amount=fenv(60), filter_decay=sec(0.22), master_volume=1.0)),
]

WAVE_LEAD_START = merge(WAVE_START, dict(
    osc1_octave=3, osc2_octave=3, osc3_octave=2, cutoff=hz(2000), filter_amount=fenv(24),
    filter_decay=sec(0.7), filter_sustain=0.6, volume_attack=sec(0.005), volume_sustain=0.9,
    volume_release=sec(0.3), master_volume=0.68, gate=0, glide_rate=0.12))

WAVE_LEAD = [
    ("LD Ancient Relic", dict(drift_amount=127, osc2_freq_sensitive=cents(14),
                              cutoff=hz(1400), master_volume=0.913781)),
    ("LD Blade Brass", dict(filter_attack=sec(0.07), filter_amount=fenv(36),
                            volume_attack=sec(0.03), cutoff=hz(700), osc3_on=1,
                            osc3_wave=SAW, master_volume=0.87601)),
    ("LD Chip Tune", dict(osc1_wave=SQUARE, osc2_wave=PULSE25, osc2_freq_sensitivity=0,
                          osc2_octave=4, cutoff=1.0, filter_amount=0.5, glide_rate=0.0,
                          kb_cont_amount=0.0, gate=2, drift_amount=64, master_volume=0.792822)),
    ("LD Elegant", dict(osc1_wave=TRI, osc2_wave=SAW, cutoff=hz(1100),
                        **delayed_vibrato(0.004, 5.0), filter_attack=sec(0.5),
                        master_volume=0.869312)),
    ("LD Fifth Element", dict(osc2_freq_sensitivity=0, osc2_freq_normal=semis(7),
                              drift_amount=64, master_volume=0.920822)),
    ("LD Hard Sync", dict(one_two_sync=1, osc2_freq_sensitivity=0, osc2_freq_normal=0.5,
                          **env_to(1, 0.75), filter_decay=sec(1.0), osc1_mix=0.6,
                          cutoff=hz(3500), master_volume=1.0)),
    ("LD Octave Saws", dict(osc2_octave=4, osc2_freq_sensitive=cents(3), drift_amount=64,
                            master_volume=0.935066)),
    ("LD Odyssey", dict(osc1_wave=PULSE35, one_two_sync=1, osc2_freq_sensitivity=0,
                        osc2_freq_normal=0.56, glide_rate=0.3, master_volume=0.833378)),
    ("LD Poodles", dict(**on(0, 3, 0.15), lfo_rate_normal=lfo(6.5), resonance=0.35,
                        drift_amount=64, master_volume=0.945894)),
    ("LD Progressive", dict(osc3_on=1, osc3_octave=3, osc3_wave=SQUARE, resonance=0.3,
                            glide_rate=0.2, filter_circuit=3, master_volume=0.814408)),
    ("LD Pulse Width", dict(osc1_wave=SQUARE, osc2_wave=SQUARE, **on(0, 4, 0.2),
                            lfo_rate_normal=lfo(0.6), drift_amount=64, master_volume=0.748472)),
    ("LD Source", dict(osc2_wave=SQUARE, cutoff=hz(2800), resonance=0.12, master_volume=0.762973)),
    ("LD Splash Wave", dict(osc1_wave=TRI, osc2_wave=RAMP, **env_to(4, 0.6),
                            filter_decay=sec(0.5), filter_sustain=0.1, drift_amount=64,
                            master_volume=0.814408)),
    ("LD Tape Lead", dict(drift_amount=127, **on(0, 0, 0.005), lfo_rate_normal=lfo(0.9),
                          cutoff=hz(1600), master_volume=0.869312)),
    ("LD Unstable", dict(**on(3, 0, 0.012), lfo_rate_normal=lfo(5.0), drift_amount=120,
                         master_volume=0.865982)),
]

WAVE_SYNTH_START = merge(WAVE_START, dict(
    osc1_octave=2, osc2_octave=2, osc3_octave=1, cutoff=hz(900), filter_amount=fenv(30),
    filter_decay=sec(0.6), filter_sustain=0.4, volume_attack=sec(0.01), volume_decay=sec(1.2),
    volume_sustain=0.7, volume_release=sec(0.5), master_volume=0.7, gate=2))

WAVE_SYNTH = [
    ("SY Berlin School", dict(resonance=0.55, filter_decay=sec(0.2), filter_sustain=0.0,
                              volume_decay=sec(0.35), volume_sustain=0.0, cutoff=hz(350),
                              filter_amount=fenv(44), drift_amount=64, master_volume=1.0)),
    ("SY Crystal", dict(three_one_fm=1, osc3_octave=4, osc1_wave=TRI, osc2_wave=TRI,
                        osc2_octave=3, volume_decay=sec(1.4), volume_sustain=0.2,
                        cutoff=hz(3000), master_volume=0.969984)),
    ("SY Gentle Night", dict(osc1_wave=TRI, osc2_wave=SAW, volume_attack=sec(0.4),
                             volume_release=sec(1.5), cutoff=hz(600), filter_amount=fenv(12),
                             gate=0, drift_amount=64, master_volume=0.919245)),
    ("SY High Life", dict(osc1_octave=3, osc2_octave=4, osc2_wave=SQUARE,
                          filter_decay=sec(0.3), cutoff=hz(1600), master_volume=0.864499)),
    ("SY New Retro Wave", dict(osc3_on=1, osc3_wave=SAW, osc3_octave=2,
                               osc3_freq_sensitivity=1, osc3_freq_sensitive=cents(-10),
                               spacing=0.62, drift_amount=64, master_volume=0.81614)),
    ("SY Noise Fall", dict(noise_on=1, noise_circuit=1, noise_mix=1.0, osc1_mix=0.7,
                           osc2_on=0, filter_decay=sec(1.6), filter_sustain=0.0,
                           filter_amount=fenv(60), cutoff=hz(200), master_volume=1.0)),
    ("SY Noise Rise", dict(noise_on=1, noise_circuit=2, noise_mix=1.0, osc1_mix=0.8,
                           osc2_on=0, filter_attack=sec(2.0), filter_sustain=1.0,
                           filter_amount=fenv(60), cutoff=hz(150), gate=0,
                           drift_amount=64, master_volume=1.0)),
    ("SY Overtone", dict(one_two_sync=1, osc2_freq_sensitivity=0, osc2_freq_normal=0.6,
                         **wheel_wave(0.25), **on(0, 1, 0.08), lfo_rate_normal=lfo(0.35),
                         master_volume=0.962568)),
    ("SY Resonating", dict(resonance=0.72, filter_attack=sec(0.1), filter_decay=sec(1.0),
                           drift_amount=64, master_volume=1.0)),
    ("SY Ricochet", dict(**on(3, 3, 0.3), lfo_sync=3, lfo_rate_synced=15, resonance=0.5,
                         cutoff=hz(500), master_volume=0.988776)),
    ("SY Savvy", dict(osc1_wave=PULSE25, osc2_wave=SAW, filter_circuit=3,
                      filter_decay=sec(0.4), drift_amount=64, master_volume=0.838362)),
    ("SY Sid Trill", dict(osc1_wave=PULSE25, osc2_on=0, osc1_octave=3,
                          **on(1, 0, 0.052), lfo_rate_normal=lfo(12.0),
                          cutoff=1.0, filter_amount=0.5, kb_cont_amount=0.0,
                          master_volume=0.87451)),
    ("SY Simple Saw", dict(osc2_on=0, osc1_octave=3, drift_amount=64, master_volume=1.0)),
    ("SY Synthwave", dict(osc2_freq_sensitive=cents(11), osc3_on=1, osc3_wave=SAW,
                          osc3_octave=2, spacing=0.66, volume_attack=sec(0.05),
                          filter_attack=sec(0.2), master_volume=0.782405)),
    ("SY Thin Picker", dict(osc1_wave=PULSE10, osc2_wave=PULSE10, osc1_octave=3,
                            osc2_octave=3, mode=1, hp_poles=0, spacing=0.8,
                            volume_decay=sec(0.25), volume_sustain=0.0,
                            filter_decay=sec(0.15), filter_sustain=0.0,
                            drift_amount=64, master_volume=1.0)),
]

# ---------------------------------------------------------------------------

BANKS = [
    # prefix, first program, decimals, starting patch, rows
    ("Bass", 2, 4, BASS_START, BASS),
    ("Bright Lead", 29, 4, LEAD_START, BRIGHT_LEAD),
    ("Electro Bass", 67, 4, ELECTRO_START, ELECTRO_BASS),
    ("FX", 118, 4, FX_START, FX),
    ("Perc Lead", 134, 4, PERC_START, PERC_LEAD),
    ("Soft Lead", 152, 4, SOFT_START, SOFT_LEAD),
    ("Synthwave", 179, 6, WAVE_START, WAVE_BASS),
    ("Synthwave", 199, 6, WAVE_LEAD_START, WAVE_LEAD),
    ("Synthwave", 214, 6, WAVE_SYNTH_START, WAVE_SYNTH),
]

ELECTRO_AND_WAVE_SUFFIX = " LR"


def fail(message):
    sys.stderr.write("factory_programs.py: " + message + "\n")
    sys.exit(1)


def quantize(key, value, decimals):
    steps = STEPS[key]
    if steps is not None:
        if not isinstance(value, int) or not 0 <= value <= steps:
            fail("%s: step %r outside 0..%d" % (key, value, steps))
        return value
    rounded = round(float(value), decimals)
    if not 0.0 <= rounded <= 1.0:
        fail("%s: value %r outside 0..1" % (key, value))
    return rounded


def build():
    """Returns the 229 programs as (name, short name, order, values)."""
    programs = [None] * 229
    programs[0] = ("Default", "Default", [k for k, _, _ in PARAMETERS],
                   {k: quantize(k, v, 4) for k, v in DEFAULT.items()})
    programs[1] = ("Bass - 80s Bass", "80s Bass", SOUND_ORDER,
                   {k: quantize(k, v, 5) for k, v in EIGHTIES_BASS.items()})
    programs[117] = ("FX - Blast", "Blast", NO_KB_ORDER,
                     {k: quantize(k, v, 4) for k, v in BLAST.items()})
    for prefix, first, decimals, start, rows in BANKS:
        for offset, (short, changes) in enumerate(rows):
            number = first + offset
            if prefix in ("Electro Bass", "Synthwave"):
                short += ELECTRO_AND_WAVE_SUFFIX
            patch = merge(start, changes)
            if programs[number] is not None:
                fail("program %d given twice" % number)
            order = SOUND_ORDER if number >= 179 else NO_KB_ORDER
            if set(patch) != set(order):
                fail("%s: settings %s" % (short, sorted(set(patch) ^ set(order))))
            values = {k: quantize(k, patch[k], decimals) for k in order}
            programs[number] = ("%s - %s" % (prefix, short), short, order, values)
    if None in programs:
        fail("missing programs %s" % [i for i, p in enumerate(programs) if p is None])
    return programs


def check(programs):
    """The rules every program keeps."""
    seen = {}
    drift_default = 0
    for number, (name, short, order, values) in enumerate(programs):
        if len(name) > 35:
            fail("%s: name longer than 35" % name)
        if number > 0:
            for key, value in FIXED.items():
                if values[key] != value:
                    fail("%s: %s must be %r" % (name, key, value))
        if FrequencyMode.Semitones in (values["osc2_freq_sensitivity"],
                                       values["osc3_freq_sensitivity"]):
            fail("%s: frequency mode Semitones" % name)
        if values["gate"] == GateSource.On:
            fail("%s: gate source On" % name)
        if values["hp_poles"] > 2:  # step k = k+1 poles
            fail("%s: high pass poles" % name)
        if values["filter_circuit"] not in (FilterCircuit.Standard, FilterCircuit.DriveI,
                                            FilterCircuit.DriveII, FilterCircuit.DriveIII):
            fail("%s: filter circuit" % name)
        if "kb_mode" in values and values["kb_mode"] != KeyboardMode.Last:
            fail("%s: keyboard mode" % name)
        if values["drift_amount"] == 64:
            drift_default += 1
        fingerprint = tuple(sorted(values.items()))
        if fingerprint in seen:
            fail("%s equals %s" % (name, seen[fingerprint]))
        seen[fingerprint] = name
    if drift_default != 182:
        fail("drift amount 64 in %d programs, not 182" % drift_default)


def literal(key, value, decimals):
    steps = STEPS[key]
    if steps is not None:
        return "s(%d, %d)" % (value, steps)
    text = ("%.*f" % (decimals, value)).rstrip("0")
    if text.endswith("."):
        text += "0"
    return text + "f"


def emit(programs):
    out = []
    out.append("// Generated by tools/factory_programs.py; do not edit.")
    out.append("// Regenerate: python3 tools/factory_programs.py > programs/factory_program_data.cpp")
    out.append("//")
    out.append("// One row per program: its name, its short name, its shape and its values in")
    out.append("// the order of that shape (factoryProgramOrder). s(k, n) is step k of a")
    out.append("// parameter with n + 1 steps, the nearest float to k / n.")
    out.append("#include \"programs/factory_program_data.h\"")
    out.append("")
    out.append("namespace {")
    out.append("constexpr float s(int k, int n) { return static_cast<float>(k) / static_cast<float>(n); }")
    out.append("} // namespace")
    out.append("")
    out.append("const FactoryProgramRow factoryProgramRows[kFactoryProgramCount] = {")
    for number, (name, short, order, values) in enumerate(programs):
        decimals = 6 if number >= 179 else (5 if number == 1 else 4)
        if number == 0:
            shape = "ProgramShape::Full"
        elif number == 1 or number >= 179:
            shape = "ProgramShape::Sound"
        else:
            shape = "ProgramShape::SoundWithoutKeyboardMode"
        out.append("    // %d" % number)
        head = "    {%s, %s, %s," % (cstring(name), cstring(short), shape)
        if len(head) > 100:
            head = "    {%s, %s,\n     %s," % (cstring(name), cstring(short), shape)
        out.append(head)
        line = "     {"
        for position, key in enumerate(order):
            item = literal(key, values[key], decimals)
            item += "}}," if position == len(order) - 1 else ","
            if len(line) + 1 + len(item) > 96:
                out.append(line)
                line = "      " + item
            else:
                line += ("" if line.endswith("{") else " ") + item
        out.append(line)
    out.append("};")
    return "\n".join(out) + "\n"


def cstring(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    programs = build()
    check(programs)
    sys.stdout.write(emit(programs))


if __name__ == "__main__":
    main()
