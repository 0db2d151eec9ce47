/*
 * Computes the coefficients of windowed-sinc filters: interpolator and decimator taps, a
 * decimation kernel in vector lanes and a resampler table. Each builder multiplies a sinc by a
 * Kaiser window, whose shape comes from besselI0(). The shared accessors build their table on the
 * first call and return the same one afterwards, so that first call bears the whole cost.
 */
#include "engine/windowed_sinc.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kKaiserBeta = 8.0;

} // namespace

// Sums ten terms of the power series, ((x/2)^i / i!)^2. At x = 8, the largest argument the windows
// use, the last term is about 0.52 in a sum of about 427.5.
float besselI0(double x) {
    const double h = x / 2.0;
    double sum = 0.0;
    for (uint32_t i = 0; i < 10; ++i) {
        const uint32_t iFactorial = i <= 1 ? 1u : i * factorial(i - 1);
        sum += std::pow(std::pow(h, i) / static_cast<double>(iFactorial), 2.0);
    }
    return static_cast<float>(sum);
}

// Gives 1 for 0 and 1. The result fits 32 bits up to n = 12; 13! would wrap.
uint32_t factorial(uint32_t n) {
    uint32_t result = 1;
    for (uint32_t k = 2; k <= n; ++k)
        result *= k;
    return result;
}

float kaiserWindowAt(float position) {
    // The clamp keeps the root real: a position beyond the ends gets the edge value, about
    // 1/427.5, instead of NaN.
    const float inside = std::max(0.0f, 1.0f - position * position);
    return besselI0(kKaiserBeta * std::sqrt(static_cast<double>(inside))) / besselI0(kKaiserBeta);
}

// Needs a distance within -1..1, as there is no clamp before the root.
float kaiserWindowAtDistance(double distance) {
    const float edge = besselI0(kKaiserBeta);
    return besselI0(kKaiserBeta * std::sqrt(1.0 - distance * distance)) / edge;
}

float sinc(float t) {
    if (t == 0.0f) return 1.0f;
    const double a = kPi * static_cast<double>(t);
    return static_cast<float>(std::sin(a) / a);
}

FilterFir buildFilterFir() {
    FilterFir fir{};
    const float phases[3] = {0.25f, 0.5f, 0.75f};
    for (int k = 0; k < 16; ++k) {
        // Positions run from -1 at k = 0 to 1 at k = 15. All three phases share this window,
        // though their sinc peaks lie at k = 7.75, 7.5 and 7.25.
        const float w = kaiserWindowAt(static_cast<float>(2 * k - 15) / 15.0f);
        for (int p = 0; p < 3; ++p)
            fir.interpolatorTaps[p][k] = sinc(static_cast<float>(k - 8) + phases[p]) * w;
    }
    for (int k = 0; k < 64; ++k) {
        const float w = kaiserWindowAt(static_cast<float>(2 * k - 63) / 63.0f);
        // The centre falls between taps 31 and 32, so the taps are symmetric. They are not divided
        // by their sum, which is about 4.
        fir.decimatorTaps[k] = sinc((static_cast<float>(k) - 31.5f) / 4.0f) * w;
    }
    return fir;
}

const FilterFir& sharedFilterFir() {
    static const FilterFir fir = buildFilterFir();
    return fir;
}

Decimate4Kernel buildOversamplingFir() {
    Decimate4Kernel kernel{};
    for (int k = -32; k < 32; ++k) {
        const float t = static_cast<float>(k) + 0.5f;
        const float u = (t + t) / 63.0f;
        const float w = kaiserWindowAtDistance(std::fabs(u));
        const float y = t * 0.25f; // a quarter band: the cutoff of a 4x decimator
        const double a = y * kPi;
        const float s = static_cast<float>(std::sin(a) / a); // y is never 0
        const float tap = s * w;
        // The same tap in every lane lets one vector multiply serve all lanes.
        for (float& lane : kernel[k + 32].lane)
            lane = tap;
    }
    return kernel;
}

const Decimate4Kernel& sharedOversamplingFir() {
    static const Decimate4Kernel kernel = buildOversamplingFir();
    return kernel;
}

ResamplerKernel buildResamplerKernel() {
    ResamplerKernel kernel{};
    constexpr int32_t kSize = static_cast<int32_t>(kernel.size());
    for (int32_t n = 0; n < kSize; ++n) {
        const float x = static_cast<float>(n) / static_cast<float>(kSincPointsPerCrossing);
        // pi x in single precision here, unlike sinc() above.
        float s = 1.0f;
        if (x != 0.0f) {
            const float a = x * 3.1415927f;
            s = static_cast<float>(std::sin(static_cast<double>(a)) / a);
        }
        // The table holds one half of a symmetric kernel: r is 0 at the peak and stays below 1 at
        // the last entry.
        const float r = static_cast<float>(n) / static_cast<float>(kSize);
        kernel[n] = s * kaiserWindowAtDistance(r);
    }
    return kernel;
}

const ResamplerKernel& sharedResamplerKernel() {
    static const ResamplerKernel kernel = buildResamplerKernel();
    return kernel;
}
