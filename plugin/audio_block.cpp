#include "plugin/audio_block.h"

#include "params/whole_field.h"
#include "plugin/crossfade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kA4Frequency = 440.0f;
constexpr int32_t kLfoSync = 3;
constexpr double kSecondsPerMinute = 60.0;

void takeHostTime(AudioMembers& members, const HostTime& time) {
    ParameterBlock& params = *members.engines.params;
    // A rate or tempo that is no usable number keeps the block's previous one:
    // a NaN or negative tempo would run the synced LFO off its range.
    if (time.sampleRate > 0.0 &&
        time.sampleRate < static_cast<double>(std::numeric_limits<int32_t>::max()))
        params.sample_rate = static_cast<int32_t>(time.sampleRate);
    const float tempo = static_cast<float>(time.tempo);
    if (!(std::isfinite(tempo) && tempo > 0.0f)) return;
    params.tempo = tempo;

    SynthEngine& engine = *members.engines.engine;
    if (time.playing && loadWhole(engine.params->lfo_sync) == kLfoSync)
        syncedLfoPhase(time.ppqPos, params.tempo, engine.lfoRateHz, engine.lfoPhase);
}

// The outgoing engine renders the block into the fade buffers, in pieces that
// fit them, and each piece is mixed into the outputs.
void renderCrossfade(AudioMembers& members, float* const* outputs, int32_t frames) {
    EngineSet& set = members.engines;
    float* const fade[2] = {members.fadeBufferLeft, members.fadeBufferRight};
    int32_t offset = 0;
    do {
        const int32_t piece = std::min(frames - offset, kFadeBufferFrames);
        set.spareEngine->render(fade, piece);
        mixCrossfade(set.crossfadePosition, set.crossfadeFrame, members.sampleRate,
                     outputs[0] + offset, outputs[1] + offset, fade[0], fade[1], piece);
        offset += piece;
    } while (offset < frames);
}

} // namespace

bool syncedLfoPhase(double ppqPos, float tempo, double lfoRateHz, double& phase) {
    if (!(tempo > 0.0f) || !std::isfinite(tempo)) return false;
    const float elapsed =
        static_cast<float>(ppqPos) * static_cast<float>(kSecondsPerMinute) / tempo;
    const double period = 1.0 / lfoRateHz;
    if (!std::isfinite(elapsed) || !std::isfinite(period) || !(period > 0.0)) return false;
    double fraction = std::fmod(static_cast<double>(elapsed), period) / period;
    // Before the song's start the remainder is negative; the phase still runs
    // forward from the song's origin.
    if (fraction < 0.0) fraction += 1.0;
    phase = fraction;
    return true;
}

bool renderAudioBlock(AudioMembers& members, const HostTime* time, float* const* outputs,
                      int32_t frames) {
    EngineSet& set = members.engines;
    set.params->a4_frequency = kA4Frequency;
    if (time != nullptr) takeHostTime(members, *time);

    if (structureChanged(*set.params, set.structuralCache)) exchangeEngines(set);

    set.engine->render(outputs, frames);
    if (set.crossfadePosition < 1.0f) renderCrossfade(members, outputs, std::max(frames, 0));

    const int32_t gateLed = set.display->gateLed;
    if (gateLed == members.lastGateLed) return false;
    members.lastGateLed = gateLed;
    return true;
}
