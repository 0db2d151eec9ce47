/*
 * Checks the noise circuits in two ways: sample by sample against the generator's arithmetic, and
 * by the shape of their spectrum. For the spectrum, noiseSpectrum() runs a circuit past its start
 * and adds up the power of many windowed frames, and bandDb() reduces a frequency band to one
 * level. The spectral tests compare two levels of the same spectrum, so the overall scale cancels
 * out.
 */
#include "engine/engine_rate.h"
#include "engine/noise_source.h"

#include <gtest/gtest.h>
#include <kiss_fftr.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = kEngineRate;
constexpr int32_t kFftSize = 8192;

// Averaged power spectrum of one noise circuit, Hann-windowed frames.
std::vector<double> noiseSpectrum(NoiseCircuit circuit, int32_t frameCount) {
    NoiseSource noise;
    for (int32_t k = 0; k < 20000; ++k)
        noise.process(circuit); // past the filters' start

    kiss_fftr_cfg fft = kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr);
    std::vector<float> frame(kFftSize);
    std::vector<kiss_fft_cpx> bins(kFftSize / 2 + 1);
    std::vector<double> power(kFftSize / 2 + 1, 0.0);
    for (int32_t f = 0; f < frameCount; ++f) {
        for (int32_t n = 0; n < kFftSize; ++n) {
            // Rises from 0 at the frame's start to 1 in the middle. The faded edges keep the
            // strong low frequencies from leaking into the much weaker high bands.
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kFftSize);
            frame[n] = static_cast<float>(noise.process(circuit) * window);
        }
        kiss_fftr(fft, frame.data(), bins.data());
        for (size_t b = 0; b < bins.size(); ++b)
            power[b] += double(bins[b].r) * bins[b].r + double(bins[b].i) * bins[b].i;
    }
    kiss_fftr_free(fft);
    return power;
}

// Mean power density from lowHz up to highHz, in dB.
double bandDb(const std::vector<double>& power, double lowHz, double highHz) {
    // The mean per bin is used, not the sum, so a band twice as wide does not read 3 dB higher.
    // The upper edge is left out, so neighbouring bands share no bin. A band must contain at least
    // one bin and end no higher than half the rate.
    const double binHz = kRate / kFftSize;
    double sum = 0.0;
    int32_t count = 0;
    for (int32_t b = static_cast<int32_t>(std::ceil(lowHz / binHz)); b * binHz < highHz; ++b) {
        sum += power[b];
        ++count;
    }
    return 10.0 * std::log10(sum / count);
}

TEST(Noise, WhiteStaysWithinItsRangeAndUsesAllOfIt) {
    NoiseSource noise;
    double low = 0.0, high = 0.0, sum = 0.0;
    constexpr int32_t kCount = 1 << 20;
    for (int32_t k = 0; k < kCount; ++k) {
        const double x = noise.process(NoiseCircuit::White);
        low = std::min(low, x);
        high = std::max(high, x);
        sum += x;
    }
    // The most negative seed lies one step further from 0 than the divisor, so the lower limit is
    // slightly below -1.
    EXPECT_GE(low, -2147483648.0 / 2147483647.0);
    EXPECT_LE(high, 1.0);
    EXPECT_LT(low, -0.999);
    EXPECT_GT(high, 0.999);
    EXPECT_NEAR(sum / kCount, 0.0, 0.005);
}

TEST(Noise, WhiteIsTheSharedGeneratorsBipolarValue) {
    NoiseSource noise;
    // 0 x 1103515245 - 740563387, then once more, in 32-bit arithmetic.
    EXPECT_EQ(noise.process(NoiseCircuit::White), -740563387 / 2147483647.0);
    EXPECT_EQ(noise.seed(), -740563387);
    // Unsigned arithmetic wraps at 32 bits by definition, where a signed overflow would be
    // undefined.
    const int32_t next = static_cast<int32_t>(uint32_t(-740563387) * 1103515245u - 740563387u);
    EXPECT_EQ(noise.nextValue(), next / 2147483647.0);
    // Every circuit, even one outside the list, draws exactly one value.
    for (int32_t circuit : {0, 1, 2, 3}) {
        NoiseSource a, b;
        a.process(choiceOf<NoiseCircuit>(circuit));
        b.nextValue();
        // Equal seeds after one call mean equal draws, so the choice of circuit cannot shift what
        // other users of the generator receive.
        EXPECT_EQ(a.seed(), b.seed()) << circuit;
    }
    EXPECT_EQ(NoiseSource().process(choiceOf<NoiseCircuit>(3)), 0.0);
}

TEST(Noise, PinkFallsThreeDecibelsPerOctave) {
    const std::vector<double> power = noiseSpectrum(NoiseCircuit::Pink, 512);
    // Seven octaves from 80 Hz to 20,480 Hz: about 21 dB in all.
    EXPECT_NEAR(bandDb(power, 80.0, 160.0) - bandDb(power, 10240.0, 20480.0), 21.0, 1.5);
    // Each step may be off by 0.8 dB, so a slope of 3.5 dB would pass here; over seven octaves it
    // makes 24.5 dB and fails the check above.
    for (double f = 80.0; f < 10240.0; f *= 2.0) {
        const double fall = bandDb(power, f, 2 * f) - bandDb(power, 2 * f, 4 * f);
        EXPECT_NEAR(fall, 3.0, 0.8) << f << " Hz";
    }
}

TEST(Noise, ClassicIsBandLimitedBetweenItsDcBlockerAndItsLowPass) {
    const std::vector<double> power = noiseSpectrum(NoiseCircuit::Classic, 256);
    const double plateau = bandDb(power, 100.0, 200.0);
    // Above the 252 Hz corner a first-order fall of about 6 dB per octave.
    for (double f = 640.0; f <= 2560.0; f *= 2.0) {
        const double fall = bandDb(power, f, 2 * f) - bandDb(power, 2 * f, 4 * f);
        EXPECT_NEAR(fall, 6.0, 1.0) << f << " Hz";
    }
    // A first-order low-pass at 252 Hz is about 20 dB down at 2550 Hz.
    EXPECT_LT(bandDb(power, 2500.0, 2600.0), plateau - 18.0);
    // The DC blocker takes out the lowest frequencies.
    EXPECT_LT(bandDb(power, 5.0, 10.0), plateau - 12.0);
    EXPECT_LT(bandDb(power, 10.0, 20.0), plateau - 6.0);
}

} // namespace
