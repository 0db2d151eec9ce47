// What a player hears from the real DLL: a held note at the pitch it asks for
// whatever the host's rate, every filter circuit sounding cleanly, and the
// cutoff knob audibly shaping the tone.
#include "rendering.h"
#include "tests/support/pitch_measure.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr uint8_t kNoteOn = 0x90;

// Normalized values of a few stepped parameters.
constexpr float step(int32_t k, int32_t last) {
    return static_cast<float>(k) / last;
}

constexpr int32_t kOsc1Octave = 16, kOsc1Wave = 17, kCutoff = 40, kResonance = 42;
constexpr int32_t kFilterCircuit = 64, kDriftAmount = 75;

// Starts an instance at rate with the host reporting that rate, and holds
// note 69 from the first block on.
void startNote(PluginHost& host, float rate, float octaveStep = 2) {
    ASSERT_NE(host.start(rate), nullptr) << host.error();
    host.timeInfo = timeRecord(rate, 0.0, 120.0, false);
    host.setParameter(kDriftAmount, 0.0f);
    host.setParameter(kOsc1Octave, step(static_cast<int32_t>(octaveStep), 5));
    host.sendMidi({{0, kNoteOn, 69, 100}});
}

std::vector<float> render(PluginHost& host, int32_t frames) {
    std::vector<float> recording;
    while (static_cast<int32_t>(recording.size()) < frames)
        renderInto(host, recording, 512);
    recording.resize(frames);
    return recording;
}

double rms(const std::vector<float>& x, size_t from) {
    double sum = 0.0;
    for (size_t n = from; n < x.size(); ++n)
        sum += double(x[n]) * x[n];
    return std::sqrt(sum / (x.size() - from));
}

// A brightness measure: the level of the first difference relative to the
// level of the signal (rises with the share of high partials).
double brightness(const std::vector<float>& x, size_t from) {
    double diff = 0.0, level = 0.0;
    for (size_t n = from + 1; n < x.size(); ++n) {
        diff += double(x[n] - x[n - 1]) * (x[n] - x[n - 1]);
        level += double(x[n]) * x[n];
    }
    return std::sqrt(diff / level);
}

TEST(Sound, ANoteKeepsItsPitchAtEveryHostRate) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        PluginHost host;
        startNote(host, rate, 3); // note 69 at the reference pitch
        const std::vector<float> x = render(host, static_cast<int32_t>(rate * 1.5f));
        const double hz = measuredFrequency(x, rate, static_cast<size_t>(rate * 0.3f));
        EXPECT_NEAR(cents(hz, 440.0), 0.0, 1.0) << hz << " Hz";
    }
}

// A host that tells the rate only through effSetSampleRate and answers no
// time information: A4 of the default program sounds at 220 Hz, whether the
// rate came at the start or later.
TEST(Sound, TheRateSetByTheHostTunesBlocksWithoutTimeInformation) {
    struct Case {
        float startRate; // at effOpen
        float setRate;   // a later effSetSampleRate, 0 for none
    };
    for (const Case& c : {Case{48000.0f, 0.0f}, Case{96000.0f, 0.0f}, Case{44100.0f, 48000.0f},
                          Case{192000.0f, 96000.0f}}) {
        SCOPED_TRACE(testing::Message() << c.startRate << " then " << c.setRate);
        PluginHost host;
        ASSERT_NE(host.start(c.startRate), nullptr) << host.error();
        const float rate = c.setRate > 0.0f ? c.setRate : c.startRate;
        if (c.setRate > 0.0f) {
            host.dispatch(effSetSampleRate, 0, 0, nullptr, c.setRate);
            host.hostSampleRate = c.setRate;
        }
        host.sendMidi({{0, kNoteOn, 69, 100}});
        const std::vector<float> x = render(host, static_cast<int32_t>(rate * 1.5f));
        const double hz = measuredFrequency(x, rate, static_cast<size_t>(rate * 0.3f));
        EXPECT_NEAR(cents(hz, 220.0), 0.0, 1.0) << hz << " Hz";
    }
}

TEST(Sound, EveryFilterCircuitSoundsFiniteAndNormal) {
    for (int32_t circuit = 0; circuit <= 5; ++circuit) {
        for (float resonance : {0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "circuit " << circuit << " resonance " << resonance);
            PluginHost host;
            startNote(host, 44100.0f);
            host.setParameter(kFilterCircuit, step(circuit, 5));
            host.setParameter(kResonance, resonance);
            const std::vector<float> x = render(host, 44100);
            int32_t bad = 0;
            for (float v : x)
                if (!std::isfinite(v) || (v != 0.0f && std::fabs(v) < FLT_MIN)) ++bad;
            EXPECT_EQ(bad, 0);
            EXPECT_GT(rms(x, 4410), 1e-3) << "audible";
        }
    }
}

TEST(Sound, RaisingTheCutoffBrightensTheTone) {
    double previous = 0.0;
    for (float cutoff : {0.3f, 0.6f, 0.9f}) {
        SCOPED_TRACE(cutoff);
        PluginHost host;
        startNote(host, 44100.0f);
        host.setParameter(kOsc1Wave, 86.0f / 255.0f); // the sawtooth: every partial
        host.setParameter(kCutoff, cutoff);
        const std::vector<float> x = render(host, 44100);
        const double b = brightness(x, 8820);
        EXPECT_GT(b, previous * 1.25);
        previous = b;
    }
}

} // namespace
