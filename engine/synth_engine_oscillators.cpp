// The oscillator accessors. The first one asked in an engine sample renders
// the bank's frame; each then hands its oscillator's frequency and wave value
// over to the bank for the next frame.
#include "engine/synth_engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHighestFrequency = 15000.0;
constexpr double kLowestFrequency =
    8.0; // oscillators 1 and 2, and any frequency that is not a number

double oscillatorOutput(SynthEngine& engine, int32_t index, bool& ready, double& output,
                        double& frequency, float waveSmoothed) {
    if (ready) return output;
    if (!engine.bankFrameReady) {
        engine.bankFrame = engine.oscillatorBank->renderFrame();
        engine.bankFrameReady = true;
    }
    // Cached before the buses are asked: a bus whose source is this very
    // oscillator reads the cached value instead of coming back here forever.
    output = engine.bankFrame.lane[index];
    ready = true;

    if (frequency > kHighestFrequency) frequency = kHighestFrequency;
    // Oscillator 3 may run below 8 Hz as a modulation source.
    if (std::isnan(frequency) || (index < 2 && frequency < kLowestFrequency))
        frequency = kLowestFrequency;

    double wave = waveSmoothed;
    if (choiceOf<BusDestination>(engine.params->mw_destination) == BusDestination::Wave)
        wave = std::min(1.0, std::max(0.0, engine.mwBus() + wave));
    if (choiceOf<BusDestination>(engine.params->on_destination) == BusDestination::Wave)
        wave = std::min(1.0, std::max(0.0, engine.onBus() + wave));

    engine.oscillatorBank->oscFrequency[index] = static_cast<float>(frequency);
    engine.oscillatorBank->oscWave[index] = static_cast<float>(wave);
    return output;
}

} // namespace

double SynthEngine::oscillator1() {
    return oscillatorOutput(*this, 0, osc1Ready, osc1Output, osc1Frequency,
                            params->osc1_wave_smoothed);
}

double SynthEngine::oscillator2() {
    return oscillatorOutput(*this, 1, osc2Ready, osc2Output, osc2Frequency,
                            params->osc2_wave_smoothed);
}

double SynthEngine::oscillator3() {
    return oscillatorOutput(*this, 2, osc3Ready, osc3Output, osc3Frequency,
                            params->osc3_wave_smoothed);
}
