/*
 * Blends an outgoing engine's sound into output that already holds the current engine's frames, so
 * the current engine must render first. Crossfade keeps the progress between blocks, while
 * mixCrossfade advances it frame by frame and stops touching the output at position 1.
 */
#include "plugin/crossfade.h"

#include "engine/synth_engine.h"

#include <algorithm>
#include <cmath>

void mixCrossfade(float& crossfadePosition, int32_t& crossfadeFrame, float sampleRate, float* left,
                  float* right, const float* fadeLeft, const float* fadeRight, int32_t frames) {
    const double length = static_cast<double>(sampleRate) * kCrossfadeSeconds;
    if (!(length > 0.0) || !std::isfinite(length)) {
        crossfadePosition = 1.0f;
        return;
    }
    for (int32_t i = 0; i < frames && crossfadePosition < 1.0f; ++i) {
        const float p = crossfadePosition;
        left[i] = (1.0f - p) * fadeLeft[i] + p * left[i];
        right[i] = (1.0f - p) * fadeRight[i] + p * right[i];
        ++crossfadeFrame;
        crossfadePosition = static_cast<float>(crossfadeFrame / length);
    }
}

Crossfade::Crossfade()
    : fadeLeft(new float[kFadeBufferFrames]), fadeRight(new float[kFadeBufferFrames]) {}

void Crossfade::start() {
    // Both are reset together: the position is recomputed from the frame count, so a stale count
    // would make the fade jump ahead.
    position = 0.0f;
    frame = 0;
}

void Crossfade::render(SynthEngine& outgoing, float* const* outputs, int32_t frames,
                       float sampleRate) {
    float* const fade[2] = {fadeLeft.get(), fadeRight.get()};
    int32_t offset = 0;
    do {
        // A block of 5000 frames goes through as 4096, then 904.
        const int32_t piece = std::min(frames - offset, kFadeBufferFrames);
        outgoing.render(fade, piece);
        mixCrossfade(position, frame, sampleRate, outputs[0] + offset, outputs[1] + offset, fade[0],
                     fade[1], piece);
        offset += piece;
    } while (offset < frames);
}
