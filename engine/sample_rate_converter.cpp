/*
 * Each output frame is a weighted sum of input frames around a fractional position t, measured
 * from the read index. The kernel table is walked outwards from its centre, once per side. What
 * remains of t carries over between calls, separately for each direction of conversion.
 */
#include "engine/sample_rate_converter.h"

#include "engine/simd.h"

#include <cmath>

int32_t SampleRateConverter::process(RingBuffer<EngineFrame>& input,
                                     RingBuffer<EngineFrame>& output, double ratio) {
    constexpr float kEnd = static_cast<float>(kKernelSize);
    const bool stretched = ratio < 1.0;
    // Table points per input frame: at ratio 0.5 this is 256, so each side spans 12 frames.
    const float g = stretched ? static_cast<float>(ratio * kPointsPerCrossing)
                              : static_cast<float>(kPointsPerCrossing);
    const int32_t delay =
        stretched ? static_cast<int32_t>(std::ceil(kZeroCrossings / ratio)) : kZeroCrossings;
    const float gain = static_cast<float>(ratio);
    const double step = 1.0 / ratio;
    double t = stretched ? phaseDown : phaseUp;

    const int32_t count = input.available();
    const double available = count;

    auto weight = [this](float x) {
        const int32_t k = static_cast<int32_t>(x);
        const float e = x - static_cast<float>(k);
        // The last point fades to zero, as k + 1 would be kKernelSize.
        if (k == kKernelSize - 1) return (1.0f - e) * kernel[k];
        return (1.0f - e) * kernel[k] + e * kernel[k + 1];
    };
    // All four lanes of a frame in one vector multiply and add.
    using simd::Float4;
    auto accumulate = [&input, delay](Float4& acc, float w, int32_t j) {
        acc = acc + Float4(w) * Float4::load(input.readAt(j - delay).lane);
    };

    int32_t produced = 0;
    while (t < available) {
        const int32_t i = static_cast<int32_t>(t);
        const float f = static_cast<float>(t - i);
        Float4 acc;
        int32_t j = i;
        for (float x = g * f; x < kEnd; x += g)
            accumulate(acc, weight(x), j--);
        // Starts one frame later so that frame i is not counted twice.
        j = i + 1;
        for (float x = (1.0f - f) * g; x < kEnd; x += g)
            accumulate(acc, weight(x), j++);
        // A stretched kernel sums about 1 / ratio times as many frames; this restores the level.
        if (stretched) acc = acc * Float4(gain);
        EngineFrame frame;
        acc.store(frame.lane);
        output.push(frame);
        ++produced;
        t += step;
    }

    input.readIndex = (input.readIndex + count) & RingBuffer<EngineFrame>::kIndexMask;
    // Rebased to the new read index: 5 frames at step 2 from t = 0 leave 6 - 5 = 1.
    t -= available;
    (stretched ? phaseDown : phaseUp) = t;
    return produced;
}
