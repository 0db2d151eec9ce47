#include "params/parameter_texts.h"

#include "params/parameters.h"
#include "params/text_limit.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kNames[kNumParameters] = {
    "Pitch Bend Range",
    "Pitch Bend",
    "Mod Wheel",
    "LFO Rate",
    "LFO Rate Synced",
    "LFO Sync",
    "Fine Tune",
    "Glide Rate",
    "Mod Wheel Source",
    "Mod Wheel Destination",
    "Mod Wheel Shaping",
    "Mod Wheel Amount",
    "On Source",
    "On Destination",
    "On Shaping",
    "On Amount",
    "Osc 1 Octave",
    "Osc 1 Wave",
    "Osc 1 - Osc 2 Sync",
    "Osc 2 Frequency",
    "Osc 2 Frequency Fine",
    "Osc 2 Frequency Semi",
    "Osc 2 Octave",
    "Osc 2 Wave",
    "Osc 3 Frequency",
    "Osc 3 Frequency Fine",
    "Osc 3 Frequency Semi",
    "Osc 3 Octave",
    "Osc 3 Wave",
    "Osc 3 - Osc 1 FM",
    "Osc 3 KB Control",
    "Osc 3 Frequency Range",
    "Osc 1 Volume",
    "Osc 1 On",
    "Osc 2 Volume",
    "Osc 2 On",
    "Osc 3 Volume",
    "Osc 3 On",
    "Noise Volume",
    "Noise On",
    "Cutoff",
    "Spacing",
    "Resonance",
    "Resonance Compensation",
    "Keyboard Control Amount",
    "Filter Mode",
    "Filter Attack",
    "Filter Decay",
    "Filter Sustain",
    "Filter Release",
    "Amount to Filter",
    "Volume Attack",
    "Volume Decay",
    "Volume Sustain",
    "Volume Release",
    "Master Volume",
    "MW PGM Source",
    "MW PGM Destination",
    "MW PGM Shaping",
    "On PGM Source",
    "On PGM Destination",
    "On PGM Shaping",
    "Low Pass Poles",
    "High Pass Poles",
    "Filter Circuit",
    "Noise Circuit",
    "Gate Source",
    "Keyboard Mode",
    "Osc 2 Frequency Mode",
    "Osc 3 Frequency Mode",
    "Glide On",
    "Release On",
    "Osc 1 Stretch",
    "Osc 2 Stretch",
    "Osc 3 Stretch",
    "Drift Amount",
};

const char* label(int32_t index) {
    switch (index) {
    case param::lfo_rate_normal:
    case param::cutoff:
        return "Hz";
    case param::osc2_freq_normal:
    case param::osc2_freq_sensitive:
    case param::osc2_freq_semitones:
    case param::osc3_freq_normal:
    case param::osc3_freq_sensitive:
    case param::osc3_freq_semitones:
    case param::osc1_stretch:
    case param::osc2_stretch:
    case param::osc3_stretch:
        return "semitones";
    case param::filter_attack:
    case param::filter_decay:
    case param::filter_release:
    case param::volume_attack:
    case param::volume_decay:
    case param::volume_release:
        return "s";
    default:
        return nullptr;
    }
}

// Item lists of the stepped parameters, from step 0.
struct ItemList {
    const char* const* items;
    int32_t count;
};

template <int32_t n> constexpr ItemList list(const char* const (&items)[n]) {
    return {items, n};
}

constexpr const char* kPitchBendRange[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                           "9",  "10", "11", "12", "13", "14", "15", "16",
                                           "17", "18", "19", "20", "21", "22", "23", "24"};
constexpr const char* kLfoRateSynced[] = {"16/4",  "12/4", "8/4",   "7/4",  "3/2",  "5/4",  "4/4",
                                          "3/4",   "1/2",  "3/8",   "1/4",  "3/16", "1/8T", "1/8",
                                          "1/16T", "1/16", "1/32T", "1/32", "1/64", "1/128"};
constexpr const char* kLfoSync[] = {"Free", "Gate", "KB", "Sync"};
constexpr const char* kBusSource[] = {"Triangle", "Square", "OSC 3", "S+H", "Programmer"};
constexpr const char* kBusDestination[] = {"Pitch",  "OSC 2", "OSC 3",
                                           "Filter", "Wave",  "Programmer"};
constexpr const char* kBusShaping[] = {"Filter Envelope", "Velocity", "Pressure", "Programmer"};
constexpr const char* kOctave[] = {"32'", "16'", "8'", "4'", "2'", "1'"};
constexpr const char* kOffOn[] = {"Off", "On"};
constexpr const char* kOnOff[] = {"On", "Off"};
constexpr const char* kHiLo[] = {"Hi", "Lo"};
constexpr const char* kFilterMode[] = {"Dual LP", "HP/LP"};
constexpr const char* kPgmSource[] = {"Off",      "Constant",  "-Constant",  "Noise",
                                      "Filt Env", "-Filt Env", "S - F. Env", "F. Env - S",
                                      "Vol Env",  "-Vol Env",  "S - V. Env", "V. Env - S",
                                      "S+H Filt", "Osc 1",     "Osc 2"};
constexpr const char* kPgmDestination[] = {"LFO Rate",  "Resonance", "Spacing",
                                           "Pan",       "Osc 1 Amt", "Osc 2 Amt",
                                           "Osc 3 Amt", "Noise Amt", "Master Vol"};
constexpr const char* kMwPgmShaping[] = {
    "Off",       "Constant",  "PW",        "MW",        "Note",     "LFO Rate",
    "Glide",     "MW Amt",    "On Amt",    "On Bus",    "1 Octave", "1 Wave",
    "2 Freq",    "2 Octave",  "2 Wave",    "3 Freq",    "3 Octave", "3 Wave",
    "Osc 1 Amt", "Osc 2 Amt", "Osc 3 Amt", "Noise Amt", "Cutoff",   "Spacing",
    "Resonance", "KB Amt",    "Filt Att",  "Filt Dec",  "Filt Sus", "Filt Rel",
    "Filt Amt",  "Vol Att",   "Vol Dec",   "Vol Sus",   "Vol Rel",  "Master Vol"};
// Differs from the mod wheel list in items 8 and 9 only.
constexpr const char* kOnPgmShaping[] = {
    "Off",       "Constant",  "PW",        "MW",        "Note",     "LFO Rate",
    "Glide",     "MW Amt",    "MW Bus",    "On Amt",    "1 Octave", "1 Wave",
    "2 Freq",    "2 Octave",  "2 Wave",    "3 Freq",    "3 Octave", "3 Wave",
    "Osc 1 Amt", "Osc 2 Amt", "Osc 3 Amt", "Noise Amt", "Cutoff",   "Spacing",
    "Resonance", "KB Amt",    "Filt Att",  "Filt Dec",  "Filt Sus", "Filt Rel",
    "Filt Amt",  "Vol Att",   "Vol Dec",   "Vol Sus",   "Vol Rel",  "Master Vol"};
constexpr const char* kPoles[] = {"1", "2", "3", "4"};
constexpr const char* kFilterCircuit[] = {"Standard", "HQ",       "Bypass",
                                          "Drive I",  "Drive II", "Drive III"};
constexpr const char* kNoiseCircuit[] = {"Classic", "White", "Pink"};
constexpr const char* kGateSource[] = {"Legato", "On", "Retrigger"};
constexpr const char* kKeyboardMode[] = {"Last", "Lowest", "Highest", "Single"};
constexpr const char* kFrequencyMode[] = {"Normal", "Fine", "Semitones"};

// The item list of a stepped parameter that shows one; count 0 for the others.
ItemList items(int32_t index) {
    switch (index) {
    case param::pitch_range:
        return list(kPitchBendRange);
    case param::lfo_rate_synced:
        return list(kLfoRateSynced);
    case param::lfo_sync:
        return list(kLfoSync);
    case param::mw_source:
    case param::on_source:
        return list(kBusSource);
    case param::mw_destination:
    case param::on_destination:
        return list(kBusDestination);
    case param::mw_shaping:
    case param::on_shaping:
        return list(kBusShaping);
    case param::osc1_octave:
    case param::osc2_octave:
    case param::osc3_octave:
        return list(kOctave);
    case param::one_two_sync:
    case param::three_one_fm:
    case param::osc1_on:
    case param::osc2_on:
    case param::osc3_on:
    case param::noise_on:
    case param::release_on:
        return list(kOffOn);
    case param::three_kb_control:
        return list(kOnOff);
    case param::three_frequency:
        return list(kHiLo);
    case param::mode:
        return list(kFilterMode);
    case param::mw_pgm_source:
    case param::on_pgm_source:
        return list(kPgmSource);
    case param::mw_pgm_dest:
    case param::on_pgm_dest:
        return list(kPgmDestination);
    case param::mw_pgm_shaping:
        return list(kMwPgmShaping);
    case param::on_pgm_shaping:
        return list(kOnPgmShaping);
    case param::lp_poles:
    case param::hp_poles:
        return list(kPoles);
    case param::filter_circuit:
        return list(kFilterCircuit);
    case param::noise_circuit:
        return list(kNoiseCircuit);
    case param::gate:
        return list(kGateSource);
    case param::kb_mode:
        return list(kKeyboardMode);
    case param::osc2_freq_sensitivity:
    case param::osc3_freq_sensitivity:
        return list(kFrequencyMode);
    default:
        return {nullptr, 0};
    }
}

void formatNumber(char* text, const char* format, double value) {
    std::snprintf(text, kParameterTextLimit + 1, format, value);
}

// x * scale + shift, each step rounded to single precision.
double singleLinear(float x, float scale, float shift) {
    const float product = x * scale;
    return static_cast<double>(product + shift);
}

constexpr double kLog2Of250 = 7.965784284662087; // LFO 0.2 .. 50 Hz = 0.2 x 250^x
constexpr double kLog2Of600 = 9.228818690495881; // cutoff 20 .. 12000 Hz = 20 x 600^x

// The number shown for a continuous parameter whose stored value is x. Answers
// false for a continuous parameter that shows no text.
bool formatContinuous(char* text, int32_t index, float x) {
    const double wide = x;
    switch (index) {
    case param::pitch_bend:
        formatNumber(text, "%.1f", singleLinear(x, 20.0f, -10.0f));
        return true;
    case param::mod_wheel:
    case param::glide_rate:
    case param::mw_amount:
    case param::on_amount:
    case param::osc1_wave:
    case param::osc2_wave:
    case param::osc3_wave:
    case param::osc1_mix:
    case param::osc2_mix:
    case param::osc3_mix:
    case param::noise_mix:
    case param::resonance:
    case param::kb_cont_amount:
    case param::filter_sustain:
    case param::volume_sustain:
    case param::master_volume:
        formatNumber(text, "%.1f", static_cast<double>(x * 10.0f));
        return true;
    case param::lfo_rate_normal:
        formatNumber(text, "%.1f", 0.2 * std::pow(2.0, wide * kLog2Of250));
        return true;
    case param::fine_tune:
        formatNumber(text, "%.2f", singleLinear(x, 6.0f, -3.0f));
        return true;
    case param::osc2_freq_normal:
    case param::osc3_freq_normal:
        formatNumber(text, "%.1f", singleLinear(x, 14.0f, -7.0f));
        return true;
    case param::osc2_freq_sensitive:
    case param::osc3_freq_sensitive:
        formatNumber(text, "%.2f", wide * 1.4 - 0.7);
        return true;
    case param::cutoff:
        formatNumber(text, "%.0f", 20.0 * std::pow(2.0, wide * kLog2Of600));
        return true;
    case param::spacing:
        formatNumber(text, "%.1f", singleLinear(x, 6.0f, -3.0f));
        return true;
    case param::filter_attack:
    case param::filter_decay:
    case param::filter_release:
    case param::volume_attack:
    case param::volume_decay:
    case param::volume_release:
        formatNumber(text, "%.3f", std::pow(10.0, wide * 4.0 - 3.0)); // 0.001 .. 10 s
        return true;
    case param::filter_amount:
        formatNumber(text, "%.1f", singleLinear(x, 10.0f, -5.0f));
        return true;
    default:
        return false; // Resonance Compensation and the Stretch parameters
    }
}

} // namespace

bool parameterName(int32_t index, char* text) {
    if (index < 0 || index >= kNumParameters) return false;
    copyTextWithLimit(text, kNames[index], kParameterTextLimit);
    return true;
}

bool parameterLabel(int32_t index, char* text) {
    const char* unit = label(index);
    if (unit == nullptr) return false;
    copyTextWithLimit(text, unit, kParameterTextLimit);
    return true;
}

bool parameterDisplay(const ParameterBlock& block, int32_t index, char* text) {
    if (index < 0 || index >= kNumParameters) return false;
    if (parameterStepCount(index) == 0)
        return formatContinuous(text, index, parameterValue(block, index));

    const int64_t step = parameterStep(block, index);
    if (index == param::osc2_freq_semitones || index == param::osc3_freq_semitones) {
        // The signed offset -7..+7 itself, as a 32-bit integer.
        std::snprintf(text, kParameterTextLimit + 1, "%d", static_cast<int>(step - 7));
        return true;
    }
    const ItemList shown = items(index);
    if (step < 0 || step >= shown.count)
        return false; // no item for this step (or no list at all): buffer untouched
    copyTextWithLimit(text, shown.items[step], kParameterTextLimit);
    return true;
}
