// The voice end to end through the engine's render: white noise into the
// filter, every circuit and mode, and a cutoff sweep.
#include "voice_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Sets the cutoff in every form the block holds it: 20 x 600^s Hz.
void setCutoff(ParameterBlock& p, float normalized) {
    p.cutoff = p.cutoff_smoothed = p.cutoff_last_input = normalized;
    p.cutoff_hz = 20.0f * std::pow(600.0f, normalized);
}

struct Voice {
    VoiceFixture f;

    Voice(int32_t circuit, int32_t mode, float cutoff) {
        ParameterBlock& p = *f.params;
        p.sample_rate = 44100;
        p.osc1_on = 0;
        p.noise_on = 1;
        p.noise_circuit = 1; // "White"
        p.noise_mix = p.noise_mix_smoothed = 1.0f;
        p.kb_cont_amount = p.kb_cont_amount_smoothed = 0.0f;
        p.filter_circuit = circuit;
        p.mode = mode;
        p.resonance = p.resonance_smoothed = 0.5f;
        p.resonance_scaled = 5.0f;
        setCutoff(p, cutoff);
        f.engine->queueNote(0, 60, 100);
    }

    // The left channel of `frames` frames, rendered in host blocks of 256.
    std::vector<float> render(int frames) {
        std::vector<float> left, block[2] = {std::vector<float>(256), std::vector<float>(256)};
        float* outputs[2] = {block[0].data(), block[1].data()};
        for (int done = 0; done < frames; done += 256) {
            f.engine->render(outputs, 256);
            left.insert(left.end(), block[0].begin(), block[0].end());
        }
        return left;
    }
};

TEST(VoiceRender, EveryCircuitAndModeGivesFiniteNormalOutput) {
    for (int32_t mode = 0; mode <= 1; ++mode) {
        for (int32_t circuit = 0; circuit <= 5; ++circuit) {
            Voice voice(circuit, mode, 0.6f);
            const std::vector<float> out = voice.render(44100);
            double energy = 0.0;
            for (float y : out) {
                ASSERT_TRUE(std::isfinite(y)) << "circuit " << circuit << ", mode " << mode;
                ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL)
                    << "circuit " << circuit << ", mode " << mode;
                energy += static_cast<double>(y) * y;
            }
            EXPECT_GT(energy / out.size(), 1e-6) << "circuit " << circuit << ", mode " << mode;
        }
    }
}

// Share of the signal's energy in its first difference: rises with brightness.
double brightness(const std::vector<float>& signal, size_t from) {
    double total = 0.0, difference = 0.0;
    for (size_t n = from + 1; n < signal.size(); ++n) {
        total += static_cast<double>(signal[n]) * signal[n];
        const double d = static_cast<double>(signal[n]) - signal[n - 1];
        difference += d * d;
    }
    return difference / total;
}

TEST(VoiceRender, ACutoffSweepMovesTheSpectrum) {
    for (int32_t circuit : {0, 1, 3, 4, 5}) {
        double previous = 0.0;
        for (float cutoff : {0.3f, 0.5f, 0.7f, 0.9f}) {
            Voice voice(circuit, 0, cutoff);
            const double b = brightness(voice.render(22050), 2048);
            EXPECT_GT(b, previous * 1.5) << "circuit " << circuit << ", cutoff " << cutoff;
            previous = b;
        }
    }
    // "Bypass" does not follow the cutoff at all.
    Voice low(2, 0, 0.3f), high(2, 0, 0.9f);
    EXPECT_EQ(low.render(4096), high.render(4096));
}

} // namespace
