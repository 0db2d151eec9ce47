// The 76 host parameters, in index order: the one list from which the index
// enum, the ParameterBlock defaults, the conversions, the host texts, the
// smoothing and the patch keys are all built, and which tools/factory_programs.py
// reads. Change a parameter here and nowhere else; after changing a default,
// regenerate program "Default" (python3 tools/factory_programs.py >
// programs/factory_program_data.cpp) and the background artwork (target
// regenerate_artwork), whose tests say when either is due.
//
// No include guard: an includer defines PARAMETER and/or ITEM_LIST, includes
// this file, and finds both undefined afterwards (the one it left out expands
// to nothing).
//
// PARAMETER(key, name, steps, offset, initial, label, items, text, format,
//           second, second_field, smoothing, smoothed_field)
//   key            ParameterBlock field, param:: index name and patch key
//   name           the host's name, at most 23 characters
//   steps          N: steps 0..N travel as k / N; 0 for a continuous parameter
//   offset         a stepped field holds step - offset (the signed Semi offsets)
//   initial        the field's starting value: step - offset, or the normalized value
//   label          the unit shown beside the value, or nullptr
//   items          ITEM_LIST naming the steps from 0, or none
//   text           how the value shows: items, signed_offset (step - offset),
//                  a formula of the normalized value x (see parameter_texts.cpp),
//                  or none
//   format         printf format of the shown number (an int for
//                  signed_offset, a double otherwise), or nullptr
//   second         a value written beside the parameter's own field:
//                  fine_tune_semitones (x*6-3), times_ten (x*10),
//                  stretch_factor (x*0.04+0.98), or none
//   second_field   the field it goes into, or none
//   smoothing      wheel (the faster weights), normal, or none
//   smoothed_field the smoothed copy the engine reads, or none; it starts at initial
//
// ITEM_LIST(name, choice, items...): the step names of one or more stepped
// parameters, and the enum of params/choices.h that names the same steps (none
// for lists of counts).
#ifndef PARAMETER
#define PARAMETER(key, name, steps, offset, initial, label, items, text, format, second,           \
                  second_field, smoothing, smoothed_field)
#endif
#ifndef ITEM_LIST
// Lets an includer that defines PARAMETER alone, as the defaults namespace and the limited::
// readers do, pass over the name lists: without this fallback their rows would stay in the source
// as unknown calls at namespace scope and fail to compile. The variadic tail takes lists of any
// length, from the 2 names of OffOn to the 36 of MwPgmShaping (steps 0..35). Rows end without a
// semicolon, so an unused one leaves no token behind, and an includer's own definition has to
// supply any semicolon it needs. The #undef at the end keeps this empty form from reaching the
// next inclusion.
#define ITEM_LIST(name, choice, ...)
#endif

// clang-format off
ITEM_LIST(PitchBendRange, none, "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8", "9",  "10", "11", "12",
          "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24")
ITEM_LIST(LfoRateSynced, none, "16/4", "12/4", "8/4", "7/4", "3/2", "5/4", "4/4", "3/4", "1/2", "3/8",
          "1/4", "3/16", "1/8T", "1/8", "1/16T", "1/16", "1/32T", "1/32", "1/64", "1/128")
ITEM_LIST(LfoSync, LfoSync, "Free", "Gate", "KB", "Sync")
ITEM_LIST(BusSource, BusSource, "Triangle", "Square", "OSC 3", "S+H", "Programmer")
ITEM_LIST(BusDestination, BusDestination, "Pitch", "OSC 2", "OSC 3", "Filter", "Wave", "Programmer")
ITEM_LIST(BusShaping, BusShaping, "Filter Envelope", "Velocity", "Pressure", "Programmer")
ITEM_LIST(Octave, Octave, "32'", "16'", "8'", "4'", "2'", "1'")
ITEM_LIST(OffOn, none, "Off", "On")
ITEM_LIST(KeyboardControl, KeyboardControl, "On", "Off")
ITEM_LIST(FrequencyRange, FrequencyRange, "Hi", "Lo")
ITEM_LIST(FilterMode, FilterMode, "Dual LP", "HP/LP")
ITEM_LIST(PgmSource, PgmSource, "Off", "Constant", "-Constant", "Noise", "Filt Env", "-Filt Env",
          "S - F. Env", "F. Env - S", "Vol Env", "-Vol Env", "S - V. Env", "V. Env - S",
          "S+H Filt", "Osc 1", "Osc 2")
ITEM_LIST(PgmDestination, PgmDestination, "LFO Rate", "Resonance", "Spacing", "Pan", "Osc 1 Amt",
          "Osc 2 Amt", "Osc 3 Amt", "Noise Amt", "Master Vol")
ITEM_LIST(MwPgmShaping, none, "Off", "Constant", "PW", "MW", "Note", "LFO Rate", "Glide", "MW Amt",
          "On Amt", "On Bus", "1 Octave", "1 Wave", "2 Freq", "2 Octave", "2 Wave", "3 Freq",
          "3 Octave", "3 Wave", "Osc 1 Amt", "Osc 2 Amt", "Osc 3 Amt", "Noise Amt", "Cutoff",
          "Spacing", "Resonance", "KB Amt", "Filt Att", "Filt Dec", "Filt Sus", "Filt Rel",
          "Filt Amt", "Vol Att", "Vol Dec", "Vol Sus", "Vol Rel", "Master Vol")
// Differs from the mod wheel list in items 8 and 9 only.
ITEM_LIST(OnPgmShaping, none, "Off", "Constant", "PW", "MW", "Note", "LFO Rate", "Glide", "MW Amt",
          "MW Bus", "On Amt", "1 Octave", "1 Wave", "2 Freq", "2 Octave", "2 Wave", "3 Freq",
          "3 Octave", "3 Wave", "Osc 1 Amt", "Osc 2 Amt", "Osc 3 Amt", "Noise Amt", "Cutoff",
          "Spacing", "Resonance", "KB Amt", "Filt Att", "Filt Dec", "Filt Sus", "Filt Rel",
          "Filt Amt", "Vol Att", "Vol Dec", "Vol Sus", "Vol Rel", "Master Vol")
ITEM_LIST(Poles, none, "1", "2", "3", "4")
ITEM_LIST(FilterCircuit, FilterCircuit, "Standard", "HQ", "Bypass", "Drive I", "Drive II", "Drive III")
ITEM_LIST(NoiseCircuit, NoiseCircuit, "Classic", "White", "Pink")
ITEM_LIST(GateSource, GateSource, "Legato", "On", "Retrigger")
ITEM_LIST(KeyboardMode, KeyboardMode, "Last", "Lowest", "Highest", "Single")
ITEM_LIST(FrequencyMode, FrequencyMode, "Normal", "Fine", "Semitones")

//        key                     name                       steps off initial  label        items            text                  format   second               second_field                   smoothing smoothed_field
PARAMETER(pitch_range,            "Pitch Bend Range",        23,   0,  11,      nullptr,     PitchBendRange,  items,                nullptr, none,                none,                          none,   none)
PARAMETER(pitch_bend,             "Pitch Bend",              0,    0,  0.5f,    nullptr,     none,            minus_ten_to_ten,     "%.1f",  none,                none,                          wheel,  pitch_bend_smoothed)
PARAMETER(mod_wheel,              "Mod Wheel",               0,    0,  0.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          wheel,  mod_wheel_smoothed)
PARAMETER(lfo_rate_normal,        "LFO Rate",                0,    0,  0.25f,   "Hz",        none,            lfo_hz,               "%.1f",  none,                none,                          normal, lfo_rate_smoothed)
PARAMETER(lfo_rate_synced,        "LFO Rate Synced",         19,   0,  6,       nullptr,     LfoRateSynced,   items,                nullptr, none,                none,                          none,   none)
PARAMETER(lfo_sync,               "LFO Sync",                3,    0,  0,       nullptr,     LfoSync,         items,                nullptr, none,                none,                          none,   none)
PARAMETER(fine_tune,              "Fine Tune",               0,    0,  0.5f,    nullptr,     none,            minus_three_to_three, "%.2f",  fine_tune_semitones, fine_tune_semitones,           none,   none)
PARAMETER(glide_rate,             "Glide Rate",              0,    0,  0.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  times_ten,           glide_rate_scaled,             none,   none)
PARAMETER(mw_source,              "Mod Wheel Source",        4,    0,  0,       nullptr,     BusSource,       items,                nullptr, none,                none,                          none,   none)
PARAMETER(mw_destination,         "Mod Wheel Destination",   5,    0,  0,       nullptr,     BusDestination,  items,                nullptr, none,                none,                          none,   none)
PARAMETER(mw_shaping,             "Mod Wheel Shaping",       3,    0,  3,       nullptr,     BusShaping,      items,                nullptr, none,                none,                          none,   none)
PARAMETER(mw_amount,              "Mod Wheel Amount",        0,    0,  0.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, mw_amount_smoothed)
PARAMETER(on_source,              "On Source",               4,    0,  0,       nullptr,     BusSource,       items,                nullptr, none,                none,                          none,   none)
PARAMETER(on_destination,         "On Destination",          5,    0,  0,       nullptr,     BusDestination,  items,                nullptr, none,                none,                          none,   none)
PARAMETER(on_shaping,             "On Shaping",              3,    0,  3,       nullptr,     BusShaping,      items,                nullptr, none,                none,                          none,   none)
PARAMETER(on_amount,              "On Amount",               0,    0,  0.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, on_amount_smoothed)
PARAMETER(osc1_octave,            "Osc 1 Octave",            5,    0,  2,       nullptr,     Octave,          items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc1_wave,              "Osc 1 Wave",              0,    0,  0.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, osc1_wave_smoothed)
PARAMETER(one_two_sync,           "Osc 1 - Osc 2 Sync",      1,    0,  0,       nullptr,     OffOn,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc2_freq_normal,       "Osc 2 Frequency",         0,    0,  0.5f,    "semitones", none,            minus_seven_to_seven, "%.1f",  none,                none,                          normal, osc2_freq_normal_smoothed)
PARAMETER(osc2_freq_sensitive,    "Osc 2 Frequency Fine",    0,    0,  0.5f,    "semitones", none,            fine_semitones,       "%.2f",  none,                none,                          normal, osc2_freq_sensitive_smoothed)
PARAMETER(osc2_freq_semitones,    "Osc 2 Frequency Semi",    14,   7,  0,       "semitones", none,            signed_offset,        "%d",    none,                none,                          none,   none)
PARAMETER(osc2_octave,            "Osc 2 Octave",            5,    0,  2,       nullptr,     Octave,          items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc2_wave,              "Osc 2 Wave",              0,    0,  0.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, osc2_wave_smoothed)
PARAMETER(osc3_freq_normal,       "Osc 3 Frequency",         0,    0,  0.5f,    "semitones", none,            minus_seven_to_seven, "%.1f",  none,                none,                          normal, osc3_freq_normal_smoothed)
PARAMETER(osc3_freq_sensitive,    "Osc 3 Frequency Fine",    0,    0,  0.5f,    "semitones", none,            fine_semitones,       "%.2f",  none,                none,                          normal, osc3_freq_sensitive_smoothed)
PARAMETER(osc3_freq_semitones,    "Osc 3 Frequency Semi",    14,   7,  0,       "semitones", none,            signed_offset,        "%d",    none,                none,                          none,   none)
PARAMETER(osc3_octave,            "Osc 3 Octave",            5,    0,  2,       nullptr,     Octave,          items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc3_wave,              "Osc 3 Wave",              0,    0,  0.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, osc3_wave_smoothed)
PARAMETER(three_one_fm,           "Osc 3 - Osc 1 FM",        1,    0,  0,       nullptr,     OffOn,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(three_kb_control,       "Osc 3 KB Control",        1,    0,  0,       nullptr,     KeyboardControl, items,                nullptr, none,                none,                          none,   none)
PARAMETER(three_frequency,        "Osc 3 Frequency Range",   1,    0,  0,       nullptr,     FrequencyRange,  items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc1_mix,               "Osc 1 Volume",            0,    0,  0.75f,   nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, osc1_mix_smoothed)
PARAMETER(osc1_on,                "Osc 1 On",                1,    0,  1,       nullptr,     OffOn,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc2_mix,               "Osc 2 Volume",            0,    0,  0.75f,   nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, osc2_mix_smoothed)
PARAMETER(osc2_on,                "Osc 2 On",                1,    0,  0,       nullptr,     OffOn,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc3_mix,               "Osc 3 Volume",            0,    0,  0.75f,   nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, osc3_mix_smoothed)
PARAMETER(osc3_on,                "Osc 3 On",                1,    0,  0,       nullptr,     OffOn,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(noise_mix,              "Noise Volume",            0,    0,  0.75f,   nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, noise_mix_smoothed)
PARAMETER(noise_on,               "Noise On",                1,    0,  0,       nullptr,     OffOn,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(cutoff,                 "Cutoff",                  0,    0,  0.75f,   "Hz",        none,            cutoff_hz,            "%.0f",  none,                none,                          normal, cutoff_smoothed)
PARAMETER(spacing,                "Spacing",                 0,    0,  0.5f,    nullptr,     none,            minus_three_to_three, "%.1f",  none,                none,                          normal, spacing_smoothed)
PARAMETER(resonance,              "Resonance",               0,    0,  0.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, resonance_smoothed)
PARAMETER(resonance_compensation, "Resonance Compensation",  0,    0,  0.25f,   nullptr,     none,            none,                 nullptr, times_ten,           resonance_compensation_scaled, none,   none)
PARAMETER(kb_cont_amount,         "Keyboard Control Amount", 0,    0,  1.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, kb_cont_amount_smoothed)
PARAMETER(mode,                   "Filter Mode",             1,    0,  0,       nullptr,     FilterMode,      items,                nullptr, none,                none,                          none,   none)
PARAMETER(filter_attack,          "Filter Attack",           0,    0,  0.0f,    "s",         none,            seconds,              "%.3f",  none,                none,                          normal, filter_attack_smoothed)
PARAMETER(filter_decay,           "Filter Decay",            0,    0,  0.0f,    "s",         none,            seconds,              "%.3f",  none,                none,                          normal, filter_decay_smoothed)
PARAMETER(filter_sustain,         "Filter Sustain",          0,    0,  1.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, filter_sustain_smoothed)
PARAMETER(filter_release,         "Filter Release",          0,    0,  0.0f,    "s",         none,            seconds,              "%.3f",  none,                none,                          normal, filter_release_smoothed)
PARAMETER(filter_amount,          "Amount to Filter",        0,    0,  0.5f,    nullptr,     none,            minus_five_to_five,   "%.1f",  none,                none,                          normal, filter_amount_smoothed)
PARAMETER(volume_attack,          "Volume Attack",           0,    0,  0.0f,    "s",         none,            seconds,              "%.3f",  none,                none,                          normal, volume_attack_smoothed)
PARAMETER(volume_decay,           "Volume Decay",            0,    0,  0.0f,    "s",         none,            seconds,              "%.3f",  none,                none,                          normal, volume_decay_smoothed)
PARAMETER(volume_sustain,         "Volume Sustain",          0,    0,  1.0f,    nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, volume_sustain_smoothed)
PARAMETER(volume_release,         "Volume Release",          0,    0,  0.0f,    "s",         none,            seconds,              "%.3f",  none,                none,                          normal, volume_release_smoothed)
PARAMETER(master_volume,          "Master Volume",           0,    0,  0.75f,   nullptr,     none,            zero_to_ten,          "%.1f",  none,                none,                          normal, master_volume_smoothed)
PARAMETER(mw_pgm_source,          "MW PGM Source",           14,   0,  3,       nullptr,     PgmSource,       items,                nullptr, none,                none,                          none,   none)
PARAMETER(mw_pgm_dest,            "MW PGM Destination",      8,    0,  0,       nullptr,     PgmDestination,  items,                nullptr, none,                none,                          none,   none)
PARAMETER(mw_pgm_shaping,         "MW PGM Shaping",          35,   0,  1,       nullptr,     MwPgmShaping,    items,                nullptr, none,                none,                          none,   none)
PARAMETER(on_pgm_source,          "On PGM Source",           14,   0,  3,       nullptr,     PgmSource,       items,                nullptr, none,                none,                          none,   none)
PARAMETER(on_pgm_dest,            "On PGM Destination",      8,    0,  0,       nullptr,     PgmDestination,  items,                nullptr, none,                none,                          none,   none)
PARAMETER(on_pgm_shaping,         "On PGM Shaping",          35,   0,  1,       nullptr,     OnPgmShaping,    items,                nullptr, none,                none,                          none,   none)
PARAMETER(lp_poles,               "Low Pass Poles",          3,    0,  3,       nullptr,     Poles,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(hp_poles,               "High Pass Poles",         3,    0,  0,       nullptr,     Poles,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(filter_circuit,         "Filter Circuit",          5,    0,  0,       nullptr,     FilterCircuit,   items,                nullptr, none,                none,                          none,   none)
PARAMETER(noise_circuit,          "Noise Circuit",           2,    0,  0,       nullptr,     NoiseCircuit,    items,                nullptr, none,                none,                          none,   none)
PARAMETER(gate,                   "Gate Source",             2,    0,  0,       nullptr,     GateSource,      items,                nullptr, none,                none,                          none,   none)
PARAMETER(kb_mode,                "Keyboard Mode",           3,    0,  0,       nullptr,     KeyboardMode,    items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc2_freq_sensitivity,  "Osc 2 Frequency Mode",    2,    0,  0,       nullptr,     FrequencyMode,   items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc3_freq_sensitivity,  "Osc 3 Frequency Mode",    2,    0,  0,       nullptr,     FrequencyMode,   items,                nullptr, none,                none,                          none,   none)
PARAMETER(glide_on,               "Glide On",                1,    0,  1,       nullptr,     none,            none,                 nullptr, none,                none,                          none,   none)
PARAMETER(release_on,             "Release On",              1,    0,  1,       nullptr,     OffOn,           items,                nullptr, none,                none,                          none,   none)
PARAMETER(osc1_stretch,           "Osc 1 Stretch",           0,    0,  0.5f,    "semitones", none,            none,                 nullptr, stretch_factor,      osc1_stretch_factor,           none,   none)
PARAMETER(osc2_stretch,           "Osc 2 Stretch",           0,    0,  0.5f,    "semitones", none,            none,                 nullptr, stretch_factor,      osc2_stretch_factor,           none,   none)
PARAMETER(osc3_stretch,           "Osc 3 Stretch",           0,    0,  0.5f,    "semitones", none,            none,                 nullptr, stretch_factor,      osc3_stretch_factor,           none,   none)
PARAMETER(drift_amount,           "Drift Amount",            127,  0,  64,      nullptr,     none,            none,                 nullptr, none,                none,                          none,   none)
// clang-format on

#undef PARAMETER
#undef ITEM_LIST
