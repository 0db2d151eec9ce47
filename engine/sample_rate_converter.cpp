#include "engine/sample_rate_converter.h"

#include <cmath>

float besselI0(double x) {
    const double h = x / 2.0;
    double sum = 0.0;
    for (uint32_t i = 0; i < 10; ++i) {
        const uint32_t iFactorial = i <= 1 ? 1u : i * factorial(i - 1);
        sum += std::pow(std::pow(h, i) / static_cast<double>(iFactorial), 2.0);
    }
    return static_cast<float>(sum);
}

uint32_t factorial(uint32_t n) {
    uint32_t result = 1;
    for (uint32_t k = 2; k <= n; ++k)
        result *= k;
    return result;
}

namespace {

constexpr double kKaiserBeta = 8.0;

// Kaiser window at a relative distance r (0 at the centre, 1 at the edge).
float kaiserWindow(double r) {
    const float edge = besselI0(kKaiserBeta);
    return besselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / edge;
}

} // namespace

void buildOversamplingFir(Decimate4Kernel& decimate4Kernel) {
    constexpr double kPi = 3.14159265358979323846;
    for (int k = -32; k < 32; ++k) {
        const float t = static_cast<float>(k) + 0.5f;
        const float u = (t + t) / 63.0f;
        const float w = kaiserWindow(std::fabs(u));
        const float y = t * 0.25f; // a quarter band: the cutoff of a 4x decimator
        const double a = y * kPi;
        const float sinc = static_cast<float>(std::sin(a) / a); // y is never 0
        const float tap = sinc * w;
        for (float& lane : decimate4Kernel[k + 32].lane)
            lane = tap;
    }
}

void SampleRateConverter::buildKernel() {
    for (int32_t n = 0; n < kKernelSize; ++n) {
        const float x = static_cast<float>(n) / static_cast<float>(kPointsPerCrossing);
        float sinc = 1.0f;
        if (x != 0.0f) {
            const float a = x * 3.1415927f;
            sinc = static_cast<float>(std::sin(static_cast<double>(a)) / a);
        }
        const float r = static_cast<float>(n) / static_cast<float>(kKernelSize);
        kernel[n] = sinc * kaiserWindow(r);
    }
}

int32_t SampleRateConverter::process(RingBuffer<EngineFrame>& input,
                                     RingBuffer<EngineFrame>& output, double ratio) {
    constexpr float kEnd = static_cast<float>(kKernelSize);
    const bool stretched = ratio < 1.0;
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
        if (k == kKernelSize - 1) return (1.0f - e) * kernel[k];
        return (1.0f - e) * kernel[k] + e * kernel[k + 1];
    };
    auto accumulate = [&input, delay](EngineFrame& acc, float w, int32_t j) {
        const EngineFrame& frame = input.readAt(j - delay);
        for (int lane = 0; lane < 4; ++lane)
            acc.lane[lane] += w * frame.lane[lane];
    };

    int32_t produced = 0;
    while (t < available) {
        const int32_t i = static_cast<int32_t>(t);
        const float f = static_cast<float>(t - i);
        EngineFrame acc;
        int32_t j = i;
        for (float x = g * f; x < kEnd; x += g)
            accumulate(acc, weight(x), j--);
        j = i + 1;
        for (float x = (1.0f - f) * g; x < kEnd; x += g)
            accumulate(acc, weight(x), j++);
        if (stretched)
            for (float& lane : acc.lane)
                lane *= gain;
        output.push(acc);
        ++produced;
        t += step;
    }

    input.readIndex = (input.readIndex + count) & RingBuffer<EngineFrame>::kIndexMask;
    t -= available;
    (stretched ? phaseDown : phaseUp) = t;
    return produced;
}
