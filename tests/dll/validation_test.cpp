// What hosts and plug-in validators put an instrument through: every sample
// rate and block size, output buffers full of garbage, every program and
// random settings, hostile parameter values, state carried to a second
// instance, block-size invariance, and parameter writes from another thread
// while the audio thread renders and exchanges engines.
#include "rendering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <xmmintrin.h>

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr int32_t kParameters = 76;
constexpr int32_t kPrograms = 229;
constexpr float kGarbage = std::numeric_limits<float>::quiet_NaN();

// One processReplacing call into buffers that hold garbage beforehand, as a
// host's reused buffers do; every frame must come back finite and normal (or
// zero). Appends the block to the recordings when given.
void renderChecked(PluginHost& host, int32_t frames, const std::string& where,
                   std::vector<float>* left = nullptr, std::vector<float>* right = nullptr) {
    std::vector<float> l(static_cast<size_t>(std::max(frames, 0)) + 1, kGarbage);
    std::vector<float> r(l.size(), kGarbage);
    float* outputs[2] = {l.data(), r.data()};
    host.effect()->processReplacing(host.effect(), nullptr, outputs, frames);
    for (int32_t n = 0; n < frames; ++n) {
        for (float y : {l[n], r[n]}) {
            ASSERT_TRUE(std::isfinite(y)) << where << ", frame " << n << " of " << frames;
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << where << ", frame " << n;
        }
    }
    // The frame past the block is the host's, not the plug-in's.
    ASSERT_TRUE(std::isnan(l[frames]) && std::isnan(r[frames]))
        << where << ": wrote past the block";
    if (left) left->insert(left->end(), l.begin(), l.begin() + frames);
    if (right) right->insert(right->end(), r.begin(), r.begin() + frames);
}

std::string describe(float rate, int32_t block) {
    return std::to_string(static_cast<int>(rate)) + " Hz, block " + std::to_string(block);
}

TEST(Validation, EveryRateAndBlockSizeAlsoChangingFromBlockToBlock) {
    const float rates[] = {8000, 22050, 44100, 48000, 88200, 96000, 176400, 192000, 384000};
    const int32_t blocks[] = {0, 1, 7, 32, 64, 512, 4096, 8192, 32768};
    for (float rate : rates) {
        for (int32_t block : blocks) {
            PluginHost host;
            ASSERT_NE(host.start(rate, block), nullptr) << host.error();
            host.sendMidi({{0, kNoteOn, 60, 100}});
            std::vector<float> left;
            // At least a tenth of a second, past the first crossfade.
            for (int32_t done = 0; done < rate / 10 || done == 0;) {
                renderChecked(host, block, describe(rate, block), &left);
                if (block == 0) break;
                done += block;
            }
            if (block >= 512) {
                float peak = 0.0f;
                for (float y : left)
                    peak = std::max(peak, std::fabs(y));
                EXPECT_GT(peak, 0.01f) << describe(rate, block) << ": the note is not heard";
            }
        }
        // One instance whose block size changes with every call, with notes
        // starting and ending inside the blocks.
        PluginHost host;
        ASSERT_NE(host.start(rate, 32768), nullptr) << host.error();
        std::mt19937 random(static_cast<uint32_t>(rate));
        for (int32_t call = 0; call < 40; ++call) {
            const int32_t block = blocks[random() % 9];
            if (block > 0 && call % 3 == 0)
                host.sendMidi({{static_cast<int32_t>(random() % block), kNoteOn,
                                static_cast<uint8_t>(40 + call), 100}});
            if (block > 0 && call % 5 == 4)
                host.sendMidi({{static_cast<int32_t>(random() % block), kNoteOff,
                                static_cast<uint8_t>(40 + call - 3), 0}});
            renderChecked(host, block, describe(rate, block) + " in a changing sequence");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Every program plays a note and its release without a non-finite or
// subnormal sample.
TEST(Validation, EveryProgramPlaysCleanly) {
    PluginHost host;
    ASSERT_NE(host.start(48000.0f, 512), nullptr) << host.error();
    for (int32_t program = 0; program < kPrograms; ++program) {
        host.dispatch(effSetProgram, 0, program);
        const std::string where = "program " + std::to_string(program);
        host.sendMidi({{0, kNoteOn, 48, 110}});
        for (int32_t b = 0; b < 16; ++b)
            renderChecked(host, 512, where);
        host.sendMidi({{100, kNoteOff, 48, 0}});
        for (int32_t b = 0; b < 4; ++b)
            renderChecked(host, 512, where + ", release");
        if (HasFatalFailure()) return;
    }
}

// Random settings of all 76 parameters, each played as a note.
TEST(Validation, RandomSettingsPlayCleanly) {
    PluginHost host;
    ASSERT_NE(host.start(44100.0f, 256), nullptr) << host.error();
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int32_t round = 0; round < 60; ++round) {
        for (int32_t i = 0; i < kParameters; ++i)
            host.setParameter(i, unit(random));
        const std::string where = "random settings " + std::to_string(round);
        host.sendMidi({{0, kNoteOn, static_cast<uint8_t>(30 + random() % 60), 100}});
        for (int32_t b = 0; b < 12; ++b)
            renderChecked(host, 256, where);
        host.sendMidi({{0, kNoteOff, 0, 0}}); // note 0: all notes off
        renderChecked(host, 256, where + ", after all notes off");
        if (HasFatalFailure()) return;
    }
}

// Values no host should send but some do: out of range, infinite and not a
// number, on every parameter, then a render and every text. The sound stays
// finite; huge magnitudes, on an instance of their own, only must not crash.
TEST(Validation, HostileParameterValuesNeitherCrashNorPoisonTheSound) {
    const float inf = std::numeric_limits<float>::infinity();
    const float moderate[] = {-1.0f,
                              2.0f,
                              inf,
                              -inf,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min(),
                              -0.0f,
                              1.0000001f};
    const float wild[] = {1e30f, -1e30f, 3.4e38f, -3.4e38f, 1e6f};
    for (const bool isWild : {false, true}) {
        PluginHost host;
        ASSERT_NE(host.start(44100.0f, 512), nullptr) << host.error();
        std::mt19937 random(isWild ? 78 : 77);
        host.sendMidi({{0, kNoteOn, 57, 100}});
        for (int32_t round = 0; round < 30; ++round) {
            for (int32_t i = 0; i < kParameters; ++i) {
                float value = round % 2 == 0 ? moderate[(i + round) % std::size(moderate)]
                                             : moderate[random() % std::size(moderate)];
                if (isWild && random() % 2 == 0) value = wild[random() % std::size(wild)];
                host.setParameter(i, value);
            }
            for (int32_t b = 0; b < 3; ++b) {
                if (isWild) {
                    std::vector<float> left, right;
                    host.process(512, left, right);
                } else {
                    renderChecked(host, 512, "hostile round " + std::to_string(round));
                }
            }
            for (int32_t i = 0; i < kParameters; ++i) {
                for (int32_t opcode : {effGetParamDisplay, effGetParamLabel, effGetParamName}) {
                    const std::string text = host.text(opcode, i);
                    EXPECT_LE(text.size(), 24u) << "parameter " << i << ", opcode " << opcode;
                }
                const float value = host.getParameter(i);
                if (!isWild) {
                    EXPECT_TRUE(std::isfinite(value)) << "parameter " << i;
                }
            }
            if (HasFatalFailure()) return;
        }
        if (isWild) continue;
        // The instance plays normally once sane values come back.
        host.dispatch(effSetProgram, 0, 17);
        host.dispatch(effSetProgram, 0, 0);
        host.sendMidi({{0, kNoteOn, 60, 100}});
        std::vector<float> left;
        for (int32_t b = 0; b < 20; ++b)
            renderChecked(host, 512, "after recovery", &left);
        float peak = 0.0f;
        for (float y : left)
            peak = std::max(peak, std::fabs(y));
        EXPECT_GT(peak, 0.01f);
    }
}

// One note at 44.1 kHz sounds the same sample for sample whatever the block
// size, once the crossfade of the first block (0.1 s) has ended.
TEST(Validation, OneNoteIsTheSameInBlocksOf64And512And4096) {
    constexpr int32_t kFrames = 44100;
    constexpr int32_t kFadeEnd = 4410;
    std::vector<std::vector<float>> left, right;
    for (int32_t block : {64, 512, 4096}) {
        PluginHost host;
        ASSERT_NE(host.start(44100.0f, block), nullptr) << host.error();
        host.dispatch(effSetProgram, 0, 40);
        host.sendMidi({{0, kNoteOn, 52, 100}});
        left.emplace_back();
        right.emplace_back();
        while (static_cast<int32_t>(left.back().size()) < kFrames)
            renderChecked(host, block, describe(44100, block), &left.back(), &right.back());
    }
    for (size_t k = 1; k < left.size(); ++k)
        for (int32_t n = kFadeEnd; n < kFrames; ++n) {
            ASSERT_EQ(left[k][n], left[0][n]) << "block set " << k << ", frame " << n;
            ASSERT_EQ(right[k][n], right[0][n]) << "block set " << k << ", frame " << n;
        }
}

std::vector<unsigned char> chunkOf(PluginHost& host) {
    void* data = nullptr;
    const intptr_t size = host.dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return size > 0 && bytes ? std::vector<unsigned char>(bytes, bytes + size)
                             : std::vector<unsigned char>();
}

// State saved from one instance and restored into a fresh one gives the same
// parameters and, for the same MIDI, the same audio.
TEST(Validation, StateRestoredIntoASecondInstanceSoundsTheSame) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int32_t round = 0; round < 4; ++round) {
        PluginHost first, second;
        ASSERT_NE(first.start(48000.0f, 480), nullptr) << first.error();
        ASSERT_NE(second.start(48000.0f, 480), nullptr) << second.error();
        first.dispatch(effSetProgram, 0, static_cast<intptr_t>(random() % kPrograms));
        for (int32_t i = 0; i < kParameters; ++i)
            if (random() % 3 == 0) first.setParameter(i, unit(random));
        std::vector<unsigned char> state = chunkOf(first);
        ASSERT_EQ(state.size(), 916u);
        ASSERT_EQ(
            second.dispatch(effSetChunk, 0, static_cast<intptr_t>(state.size()), state.data()), 0);
        for (int32_t i = 0; i < kParameters; ++i)
            ASSERT_EQ(second.getParameter(i), first.getParameter(i)) << "parameter " << i;
        std::vector<float> a, b;
        for (PluginHost* host : {&first, &second}) {
            host->sendMidi({{10, kNoteOn, 50, 90}});
            for (int32_t block = 0; block < 40; ++block) {
                if (block == 30) host->sendMidi({{200, kNoteOff, 50, 0}});
                renderChecked(*host, 480, "state round " + std::to_string(round),
                              host == &first ? &a : &b);
            }
        }
        ASSERT_EQ(a.size(), b.size());
        for (size_t n = 0; n < a.size(); ++n)
            ASSERT_EQ(a[n], b[n]) << "round " << round << ", frame " << n;
    }
}

// A host closes a switched-on instance without suspending it, in the middle
// of a note, with several other instances alive.
TEST(Validation, ClosingWhileSwitchedOnAndPlaying) {
    std::vector<std::unique_ptr<PluginHost>> hosts;
    for (int32_t i = 0; i < 6; ++i) {
        hosts.push_back(std::make_unique<PluginHost>());
        ASSERT_NE(hosts.back()->start(44100.0f + 1000.0f * i, 256), nullptr);
        hosts.back()->sendMidi({{0, kNoteOn, static_cast<uint8_t>(48 + i), 100}});
        renderChecked(*hosts.back(), 256, "instance " + std::to_string(i));
    }
    for (int32_t i = 0; i < 6; i += 2)
        hosts[static_cast<size_t>(i)]->close();
    for (int32_t i = 1; i < 6; i += 2)
        renderChecked(*hosts[static_cast<size_t>(i)], 256, "survivor " + std::to_string(i));
}

// Parameter writes from the user-interface thread while the audio thread
// renders and exchanges engines (the switches force exchanges): nothing
// crashes, and the last value written to every parameter is the one kept.
TEST(Validation, ParameterWritesFromAnotherThreadDuringRenderingAreKept) {
    PluginHost host;
    ASSERT_NE(host.start(44100.0f, 128), nullptr) << host.error();
    host.sendMidi({{0, kNoteOn, 60, 100}});
    std::atomic<bool> writing{true};
    std::vector<float> last(kParameters);
    std::thread writer([&] {
        std::mt19937 random(9);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int32_t round = 0; round < 3000; ++round) {
            // Structural switches every round, the rest spread over rounds.
            for (int32_t i : {33, 35, 37, 39, 45, 62, 63, 64}) {
                last[i] = unit(random);
                host.setParameter(i, last[i]);
            }
            const int32_t other = static_cast<int32_t>(random() % kParameters);
            last[other] = unit(random);
            host.setParameter(other, last[other]);
        }
        for (int32_t i = 0; i < kParameters; ++i) {
            last[i] = unit(random);
            host.setParameter(i, last[i]);
        }
        writing = false;
    });
    int32_t blocks = 0;
    std::vector<float> left(128), right(128);
    float* outputs[2] = {left.data(), right.data()};
    while (writing || blocks < 10) {
        host.effect()->processReplacing(host.effect(), nullptr, outputs, 128);
        ++blocks;
    }
    writer.join();
    // And some more blocks, which may exchange once more.
    for (int32_t b = 0; b < 8; ++b)
        renderChecked(host, 128, "after the writes");
    for (int32_t i = 0; i < kParameters; ++i) {
        // The stored form of a stepped parameter is its step: compare with
        // what a write of the same value on a quiet instance reads back.
        PluginHost quiet;
        ASSERT_NE(quiet.start(), nullptr);
        quiet.setParameter(i, last[i]);
        EXPECT_EQ(host.getParameter(i), quiet.getParameter(i)) << "parameter " << i;
    }
}

// The plug-in flushes subnormals while it works and gives the host its
// floating-point modes back unchanged after every call.
TEST(Validation, TheHostsFloatingPointModesSurviveEveryCall) {
    PluginHost host;
    ASSERT_NE(host.start(48000.0f, 256), nullptr) << host.error();
    const unsigned original = _mm_getcsr();
    for (unsigned modes : {original & ~0x8040u, original | 0x8040u}) {
        _mm_setcsr(modes);
        host.sendMidi({{0, kNoteOn, 64, 100}});
        const unsigned afterEvents = _mm_getcsr();
        std::vector<float> left, right;
        host.process(256, left, right);
        const unsigned afterBlock = _mm_getcsr();
        _mm_setcsr(original);
        // The control bits only: the sticky exception flags may say anything.
        constexpr unsigned kControl = 0xffc0u;
        EXPECT_EQ(afterEvents & kControl, modes & kControl);
        EXPECT_EQ(afterBlock & kControl, modes & kControl);
    }
}

} // namespace
