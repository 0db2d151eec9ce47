// The named steps of the stepped parameters whose steps mean something other
// than a count. A stepped field of ParameterBlock holds the step index; these
// are its values, in the order of the parameter's item list.
#pragma once

#include <cstdint>

// The choice a stepped field's step index names.
template <class Choice> constexpr Choice choiceOf(int32_t step) {
    return static_cast<Choice>(step);
}

// The step index that names a choice.
template <class Choice> constexpr int32_t stepOf(Choice choice) {
    return static_cast<int32_t>(choice);
}

// LFO Sync.
enum class LfoSync : int32_t { Free, Gate, Keyboard, Sync };

// Mod Wheel / On Source.
enum class BusSource : int32_t { Triangle, Square, Osc3, SampleHold, Programmer };

// Mod Wheel / On Destination.
enum class BusDestination : int32_t { Pitch, Osc2, Osc3, Filter, Wave, Programmer };

// Mod Wheel / On Shaping.
enum class BusShaping : int32_t { FilterEnvelope, Velocity, Pressure, Programmer };

// MW / On PGM Source.
enum class PgmSource : int32_t {
    Off,
    Constant,
    NegativeConstant,
    Noise,
    FilterEnvelope,
    NegativeFilterEnvelope,
    SustainMinusFilterEnvelope,
    FilterEnvelopeMinusSustain,
    VolumeEnvelope,
    NegativeVolumeEnvelope,
    SustainMinusVolumeEnvelope,
    VolumeEnvelopeMinusSustain,
    FilteredSampleHold,
    Osc1,
    Osc2,
};

// MW / On PGM Destination.
enum class PgmDestination : int32_t {
    LfoRate,
    Resonance,
    Spacing,
    Pan,
    Osc1Amount,
    Osc2Amount,
    Osc3Amount,
    NoiseAmount,
    MasterVolume,
};

// Osc 1/2/3 Octave: 32' down to 1'.
enum class Octave : int32_t { Feet32, Feet16, Feet8, Feet4, Feet2, Feet1 };

// Osc 3 KB Control: step 0 is "On".
enum class KeyboardControl : int32_t { On, Off };

// Osc 3 Frequency Range.
enum class FrequencyRange : int32_t { High, Low };

// Filter Mode.
enum class FilterMode : int32_t { DualLowPass, HighPassLowPass };

// Filter Circuit.
enum class FilterCircuit : int32_t { Standard, HQ, Bypass, DriveI, DriveII, DriveIII };

// Noise Circuit.
enum class NoiseCircuit : int32_t { Classic, White, Pink };

// Gate Source.
enum class GateSource : int32_t { Legato, On, Retrigger };

// Keyboard Mode: which held key sounds.
enum class KeyboardMode : int32_t { Last, Lowest, Highest, Single };

// Osc 2/3 Frequency Mode.
enum class FrequencyMode : int32_t { Normal, Fine, Semitones };

// MW / On PGM Shaping. Items 8 and 9 are named after the mod wheel list; the
// On list swaps them for "MW Bus" and "On Amt".
enum class PgmShaping : int32_t {
    Off,
    Constant,
    PitchWheel,
    ModWheel,
    Note,
    LfoRate,
    Glide,
    MwAmount,
    OnAmount,
    OnBus,
    Osc1Octave,
    Osc1Wave,
    Osc2Frequency,
    Osc2Octave,
    Osc2Wave,
    Osc3Frequency,
    Osc3Octave,
    Osc3Wave,
    Osc1Amount,
    Osc2Amount,
    Osc3Amount,
    NoiseAmount,
    Cutoff,
    Spacing,
    Resonance,
    KeyboardAmount,
    FilterAttack,
    FilterDecay,
    FilterSustain,
    FilterRelease,
    FilterAmount,
    VolumeAttack,
    VolumeDecay,
    VolumeSustain,
    VolumeRelease,
    MasterVolume,
};

// How many steps each choice names (its last name's step + 1), so that an item
// list can be checked against the names.
template <class Choice> inline constexpr int32_t kChoiceCount = 0;
template <> inline constexpr int32_t kChoiceCount<LfoSync> = stepOf(LfoSync::Sync) + 1;
template <> inline constexpr int32_t kChoiceCount<BusSource> = stepOf(BusSource::Programmer) + 1;
template <>
inline constexpr int32_t kChoiceCount<BusDestination> = stepOf(BusDestination::Programmer) + 1;
template <> inline constexpr int32_t kChoiceCount<BusShaping> = stepOf(BusShaping::Programmer) + 1;
template <> inline constexpr int32_t kChoiceCount<PgmSource> = stepOf(PgmSource::Osc2) + 1;
template <>
inline constexpr int32_t kChoiceCount<PgmDestination> = stepOf(PgmDestination::MasterVolume) + 1;
template <> inline constexpr int32_t kChoiceCount<Octave> = stepOf(Octave::Feet1) + 1;
template <>
inline constexpr int32_t kChoiceCount<KeyboardControl> = stepOf(KeyboardControl::Off) + 1;
template <> inline constexpr int32_t kChoiceCount<FrequencyRange> = stepOf(FrequencyRange::Low) + 1;
template <>
inline constexpr int32_t kChoiceCount<FilterMode> = stepOf(FilterMode::HighPassLowPass) + 1;
template <>
inline constexpr int32_t kChoiceCount<FilterCircuit> = stepOf(FilterCircuit::DriveIII) + 1;
template <> inline constexpr int32_t kChoiceCount<NoiseCircuit> = stepOf(NoiseCircuit::Pink) + 1;
template <> inline constexpr int32_t kChoiceCount<GateSource> = stepOf(GateSource::Retrigger) + 1;
template <> inline constexpr int32_t kChoiceCount<KeyboardMode> = stepOf(KeyboardMode::Single) + 1;
template <>
inline constexpr int32_t kChoiceCount<FrequencyMode> = stepOf(FrequencyMode::Semitones) + 1;
template <>
inline constexpr int32_t kChoiceCount<PgmShaping> = stepOf(PgmShaping::MasterVolume) + 1;
