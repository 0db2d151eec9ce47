#include "engine/sample_rate_converter.h"

#include "engine/engine_rate.h"
#include "tests/support/pitch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kRateHz = kEngineRate; // as a double for the phase arithmetic
constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<SampleRateConverter> makeConverter() {
    auto converter = std::make_unique<SampleRateConverter>();
    return converter;
}

// Feeds lane 0 of the given input one engine frame per call, as the render
// does, and collects lane 0 of every output frame.
std::vector<float> resample(SampleRateConverter& converter, const std::vector<float>& in,
                            double ratio) {
    RingBuffer<EngineFrame> input;
    RingBuffer<EngineFrame> output;
    std::vector<float> out;
    for (float value : in) {
        EngineFrame frame;
        frame.lane[0] = value;
        input.push(frame);
        converter.process(input, output, ratio);
        while (output.available() > 0)
            out.push_back(output.pop().lane[0]);
    }
    return out;
}

double rms(const std::vector<float>& signal, size_t skip) {
    double sum = 0.0;
    for (size_t n = skip; n < signal.size(); ++n)
        sum += double(signal[n]) * signal[n];
    return std::sqrt(sum / double(signal.size() - skip));
}

std::vector<float> sine(double frequency, int frames) {
    std::vector<float> signal(frames);
    for (int n = 0; n < frames; ++n)
        signal[n] = float(0.5 * std::sin(2.0 * kPi * frequency * n / kRateHz));
    return signal;
}

} // namespace

TEST(SampleRateConverter, KernelTellingEntries) {
    auto converter = makeConverter();
    const struct {
        int index;
        float value;
        float tolerance;
    } cases[] = {
        {0, 1.0f, 0.0f},
        {128, 0.894487858f, 2e-7f},
        {256, 0.620274127f, 2e-7f},
        {384, 0.283012122f, 2e-7f},
        {511, 0.00176336209f, 2e-9f},
        {512, -2.5e-8f, 5e-9f},
        {768, -0.16739127f, 2e-7f},
        {3071, -7.697e-7f, 1e-9f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(converter->kernel[c.index], c.value, c.tolerance)
            << "kernel[" << c.index << "]";
}

// An impulse reaches every output whose centre lies within 6 input frames of
// it (12 when the kernel is stretched to half rate), and the output gain is 1.
TEST(SampleRateConverter, FrameRatiosTapsAndGain) {
    const struct {
        double hostRate;
        double framesPerInput;
        int impulseOutputs; // outputs centred strictly within the half-width of the impulse
    } cases[] = {
        {48000.0, 48000.0 / 44100.0, 13}, {22050.0, 0.5, 11}, {96000.0, 96000.0 / 44100.0, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostRate);
        const double ratio = c.hostRate / kRateHz;
        {
            auto converter = makeConverter();
            std::vector<float> dc(44100, 1.0f);
            const auto out = resample(*converter, dc, ratio);
            EXPECT_NEAR(double(out.size()) / dc.size(), c.framesPerInput, 1e-4);
            for (size_t n = 100; n < out.size(); ++n)
                ASSERT_NEAR(out[n], 1.0f, 2e-3f) << n;
        }
        {
            auto converter = makeConverter();
            std::vector<float> impulse(400, 0.0f);
            impulse[200] = 1.0f;
            const auto out = resample(*converter, impulse, ratio);
            int reached = 0;
            for (float value : out)
                reached += value != 0.0f;
            EXPECT_EQ(reached, c.impulseOutputs);
        }
    }
}

TEST(SampleRateConverter, HalfRateTakesEverySecondFrameScaledByHalf) {
    auto converter = makeConverter();
    RingBuffer<EngineFrame> input;
    RingBuffer<EngineFrame> output;
    std::vector<int32_t> produced;
    for (int n = 0; n < 8; ++n) {
        input.push(EngineFrame{});
        produced.push_back(converter->process(input, output, 0.5));
    }
    EXPECT_EQ(produced, (std::vector<int32_t>{1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(input.readIndex, 8);
    EXPECT_EQ(converter->phaseUp, 0.0); // the other side's phase is untouched

    // A unit step: outputs 2 x the stretched delay (12 frames) later reach
    // unity; the factor 0.5 makes up for twice as many taps.
    auto stepConverter = makeConverter();
    const auto out = resample(*stepConverter, std::vector<float>(200, 1.0f), 0.5);
    EXPECT_EQ(out.front(), 0.0f); // fades in from the zero past of the ring
    EXPECT_NEAR(out.back(), 1.0f, 2e-3f);
}

// At ratio 1 every output position falls on an input frame: that frame is
// weighed by 1 and the others by kernel zero crossings, within 3e-8 of 0.
TEST(SampleRateConverter, ExactHitPassesFramesDelayedBySix) {
    auto converter = makeConverter();
    std::vector<float> in(64);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = std::sin(0.37 * n);
    const auto out = resample(*converter, in, 1.0);
    ASSERT_EQ(out.size(), in.size());
    for (size_t n = 0; n < 6; ++n)
        EXPECT_NEAR(out[n], 0.0f, 1e-6f);
    for (size_t n = 6; n < out.size(); ++n)
        EXPECT_NEAR(out[n], in[n - 6], 1e-6f) << n;
}

TEST(SampleRateConverter, KeepsPitchAndFiltersBelowHostNyquist) {
    const struct {
        double hostRate;
        double frequency;
        double expectedRms; // of a 0.5 sine: 0.3536 when passed, near 0 when removed
    } cases[] = {
        {48000.0, 1000.0, 0.3536}, {96000.0, 5000.0, 0.3536}, {22050.0, 1000.0, 0.3536},
        {32000.0, 3000.0, 0.3536}, {22050.0, 15000.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hostRate << " Hz, tone " << c.frequency);
        auto converter = makeConverter();
        const auto out = resample(*converter, sine(c.frequency, 22050), c.hostRate / kRateHz);
        EXPECT_NEAR(rms(out, 200), c.expectedRms, 0.01);
        if (c.expectedRms > 0.0) {
            const double cents =
                1200.0 * std::log2(measuredFrequency(out, c.hostRate, 200) / c.frequency);
            EXPECT_NEAR(cents, 0.0, 0.1);
        }
    }
}
