#include "plugin/crossfade.h"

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
