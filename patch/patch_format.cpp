#include "patch/patch_format.h"

#include "params/parameters.h"

namespace patch_format {

namespace {

// Sources and PGM destinations: file number 4 is never written.
bool skipsFour(int32_t index) {
    return index == param::mw_source || index == param::on_source || index == param::mw_pgm_dest ||
           index == param::on_pgm_dest;
}

// PGM shapings: file numbers 5, 6 and 20 are never written.
bool isPgmShaping(int32_t index) {
    return index == param::mw_pgm_shaping || index == param::on_pgm_shaping;
}

constexpr int32_t kLastPlainSource = 3;     // steps 0..3 keep their number
constexpr int32_t kLastPlainShaping = 4;    // steps 0..4 keep their number
constexpr int32_t kLastShiftedShaping = 17; // steps 5..17 gain 2, later ones 3
constexpr float kSemitoneOffset = 7.0f;     // the Semi knobs' step 0 is -7 semitones

} // namespace

bool isWritten(int32_t index) {
    switch (index) {
    case param::pitch_bend:
    case param::mod_wheel:
    case param::osc2_freq_semitones:
    case param::osc3_freq_semitones:
    case param::resonance_compensation:
    case param::glide_on:
        return false;
    default:
        return index >= 0 && index < kNumParameters;
    }
}

bool isBoolean(int32_t index) {
    return index == param::osc2_freq_sensitivity || index == param::osc3_freq_sensitivity ||
           index == param::release_on;
}

int32_t fileNumberForStep(int32_t index, int32_t step) {
    if (skipsFour(index)) return step > kLastPlainSource ? step + 1 : step;
    if (isPgmShaping(index)) {
        if (step <= kLastPlainShaping) return step;
        return step <= kLastShiftedShaping ? step + 2 : step + 3;
    }
    return step;
}

float stepForFileNumber(int32_t index, float number) {
    if (skipsFour(index)) return number > 4.0f ? number - 1.0f : number;
    if (isPgmShaping(index)) {
        if (number > 20.0f) number -= 1.0f;
        if (number > 6.0f) number -= 2.0f;
    }
    return number;
}

float normalizedForFileNumber(int32_t index, float number) {
    if (index == param::osc2_freq_semitones || index == param::osc3_freq_semitones) {
        const float steps = static_cast<float>(parameterStepCount(index));
        return (number + kSemitoneOffset) / steps;
    }
    const int32_t n = parameterStepCount(index);
    // A two-step switch (N = 1) and a continuous parameter take the number as is.
    return n > 1 ? number / static_cast<float>(n) : number;
}

int32_t parameterForKey(const wchar_t* key) {
    for (int32_t index = 0; index < kNumParameters; ++index) {
        const char* name = parameterPatchKey(index);
        int32_t i = 0;
        while (name[i] != '\0' && key[i] == static_cast<wchar_t>(name[i]))
            ++i;
        if (name[i] == '\0' && key[i] == L'\0') return index;
    }
    return -1;
}

} // namespace patch_format
