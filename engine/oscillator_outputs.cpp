#include "engine/oscillator_outputs.h"

#include "params/choices.h"
#include "params/parameter_limits.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHighestFrequency = 15000.0;
constexpr double kLowestFrequency =
    8.0; // oscillators 1 and 2, and any frequency that is not a number

} // namespace

OscillatorOutputs::OscillatorOutputs(float a4Frequency)
    : frequency_{a4Frequency, a4Frequency, a4Frequency} {}

void OscillatorOutputs::newSample() {
    frameReady = false;
    ready[0] = ready[1] = ready[2] = false;
}

double OscillatorOutputs::firstOutput(int32_t index, OscillatorBank& bank, const ParameterBlock& p,
                                      BusValues& buses) {
    if (!frameReady) {
        frame_ = bank.renderFrame();
        frameReady = true;
    }
    // Held before the buses are asked: a bus whose source is this very
    // oscillator reads the held value instead of coming back here forever.
    value_[index] = frame_.lane[index];
    ready[index] = true;

    double& frequency = frequency_[index];
    if (frequency > kHighestFrequency) frequency = kHighestFrequency;
    // Oscillator 3 may run below 8 Hz as a modulation source.
    if (std::isnan(frequency) || (index < 2 && frequency < kLowestFrequency))
        frequency = kLowestFrequency;

    const float waveSmoothed[3] = {p.osc1_wave_smoothed, p.osc2_wave_smoothed,
                                   p.osc3_wave_smoothed};
    double wave = waveSmoothed[index];
    if (choiceOf<BusDestination>(limited::mw_destination(p)) == BusDestination::Wave)
        wave = std::min(1.0, std::max(0.0, buses.mw() + wave));
    if (choiceOf<BusDestination>(limited::on_destination(p)) == BusDestination::Wave)
        wave = std::min(1.0, std::max(0.0, buses.on() + wave));

    bank.oscFrequency[index] = static_cast<float>(frequency);
    bank.oscWave[index] = static_cast<float>(wave);
    return value_[index];
}
