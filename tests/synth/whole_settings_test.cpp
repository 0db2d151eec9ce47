// Programs and state chunks applied on another thread while the audio thread
// renders a held note: the audio thread hears each program whole or not at
// all, never a mixture of two, and a write made at the same time on a third
// thread is not lost.
#include "plugin/vst_x_synth.h"
#include "programs/factory_program_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kBlock = 256;
constexpr float kRate = 44100.0f;
constexpr int32_t kAloneBlocks = 173; // 1 s, attack and decay included
constexpr auto kRaceTime = std::chrono::seconds(4);
constexpr int32_t kProgramsRaced = 12;
constexpr int32_t kNote = 57;

intptr_t silentHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// An instance playing one held note, rendering on the calling thread.
struct Player {
    std::unique_ptr<VstXSynth> synth = std::make_unique<VstXSynth>(silentHost);
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);

    Player() { synth->setSampleRate(kRate); }

    void noteOn() {
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof note;
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = kNote;
        note.midiData[2] = 100;
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&note);
        synth->processEvents(&list);
    }

    // One block; answers its peak over both channels.
    float block() {
        float* outputs[2] = {left.data(), right.data()};
        synth->processReplacing(nullptr, outputs, kBlock);
        float peak = 0.0f;
        for (int32_t n = 0; n < kBlock; ++n)
            peak = std::max({peak, std::fabs(left[n]), std::fabs(right[n])});
        return peak;
    }
};

// A fixed draw of programs, and the loudest peak of each played alone.
struct Programs {
    std::vector<int32_t> numbers;
    float loudestAlone = 0.0f;

    Programs() {
        std::mt19937 draw(1507);
        std::uniform_int_distribution<int32_t> any(1, FactoryProgramTable::kSize - 1);
        while (static_cast<int32_t>(numbers.size()) < kProgramsRaced) {
            const int32_t program = any(draw);
            if (std::find(numbers.begin(), numbers.end(), program) == numbers.end())
                numbers.push_back(program);
        }
        for (int32_t program : numbers) {
            Player alone;
            alone.synth->setProgram(program);
            alone.noteOn();
            for (int32_t n = 0; n < kAloneBlocks; ++n)
                loudestAlone = std::max(loudestAlone, alone.block());
        }
    }
};

const Programs& programs() {
    static const Programs drawn;
    return drawn;
}

// Renders the held note while change(draw) runs in a loop on another thread
// for the race time; answers the loudest peak heard.
template <class Change> float peakWhileChanging(Player& player, Change change) {
    player.noteOn();
    std::atomic<bool> done{false};
    std::thread changer([&] {
        std::mt19937 draw(15);
        const auto end = std::chrono::steady_clock::now() + kRaceTime;
        while (std::chrono::steady_clock::now() < end)
            change(draw);
        done = true;
    });
    float peak = 0.0f;
    while (!done)
        peak = std::max(peak, player.block());
    changer.join();
    return peak;
}

int32_t anyOf(std::mt19937& draw) {
    const std::vector<int32_t>& numbers = programs().numbers;
    return numbers[std::uniform_int_distribution<size_t>(0, numbers.size() - 1)(draw)];
}

TEST(WholeSettings, ProgramsChangedWhileAudioRendersAreHeardWhole) {
    const Programs& drawn = programs();
    Player player;
    const float peak = peakWhileChanging(player, [&](std::mt19937& draw) {
        player.synth->setProgram(anyOf(draw));
        player.synth->forgetLoadedProgram();
    });
    EXPECT_LE(peak, drawn.loudestAlone);
    EXPECT_GT(player.synth->synthCore().exchanges(), 1u) << "the programs reached the audio";
}

TEST(WholeSettings, ChunksRestoredWhileAudioRendersAreHeardWhole) {
    const Programs& drawn = programs();
    std::vector<std::vector<uint8_t>> chunks;
    for (int32_t program : drawn.numbers) {
        Player source;
        source.synth->setProgram(program);
        void* data = nullptr;
        const int32_t size = source.synth->getChunk(&data, false);
        const auto* const bytes = static_cast<const uint8_t*>(data);
        chunks.emplace_back(bytes, bytes + size);
    }
    Player player;
    const float peak = peakWhileChanging(player, [&](std::mt19937& draw) {
        std::vector<uint8_t>& chunk =
            chunks[std::uniform_int_distribution<size_t>(0, chunks.size() - 1)(draw)];
        player.synth->setChunk(chunk.data(), static_cast<int32_t>(chunk.size()), false);
    });
    EXPECT_LE(peak, drawn.loudestAlone);
    EXPECT_GT(player.synth->synthCore().exchanges(), 1u) << "the chunks reached the audio";
}

// A third thread writes two parameters while programs load: Pitch Bend, which
// no program sets, and Cutoff, which every one does. Each write reads back at
// once and reaches the audio; at the end Cutoff holds the last write or the
// value of the program loaded last, never anything older.
TEST(WholeSettings, AWriteDuringAProgramLoadIsNeverLost) {
    const Programs& drawn = programs();
    constexpr int32_t kFree = 1;    // Pitch Bend
    constexpr int32_t kShared = 40; // Cutoff
    float lastProgramCutoff = -1.0f;
    for (int32_t program : drawn.numbers) {
        bool setsFree = false, setsShared = false;
        for (int32_t i = 0; i < FactoryProgramTable::settingCount(program); ++i) {
            setsFree = setsFree || FactoryProgramTable::setting(program, i).index == kFree;
            setsShared = setsShared || FactoryProgramTable::setting(program, i).index == kShared;
        }
        ASSERT_FALSE(setsFree) << program;
        ASSERT_TRUE(setsShared) << program;
    }

    Player player;
    player.noteOn();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::atomic<int32_t> running{2};
    std::atomic<int32_t> lastProgram{-1};
    std::thread loader([&] {
        std::mt19937 draw(18);
        while (std::chrono::steady_clock::now() < end) {
            const int32_t program = anyOf(draw);
            player.synth->setProgram(program);
            player.synth->forgetLoadedProgram();
            lastProgram = program;
        }
        --running;
    });
    std::atomic<int32_t> misread{0};
    float lastFree = 0.0f, lastShared = 0.0f;
    std::thread writer([&] {
        for (int32_t k = 1; std::chrono::steady_clock::now() < end; ++k) {
            lastFree = 0.25f + static_cast<float>(k % 4096) / 16384.0f;
            lastShared = 0.3f + static_cast<float>(k % 4096) / 16384.0f;
            player.synth->setParameter(kFree, lastFree);
            player.synth->setParameter(kShared, lastShared);
            if (player.synth->getParameter(kFree) != lastFree) ++misread;
        }
        --running;
    });
    while (running > 0)
        player.block();
    writer.join();
    loader.join();
    player.block();

    EXPECT_EQ(misread.load(), 0);
    EXPECT_EQ(player.synth->getParameter(kFree), lastFree);
    EXPECT_EQ(player.synth->synthCore().params().pitch_bend, lastFree) << "reached the audio";
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(lastProgram); ++i)
        if (FactoryProgramTable::setting(lastProgram, i).index == kShared)
            lastProgramCutoff = FactoryProgramTable::setting(lastProgram, i).value;
    const float cutoff = player.synth->synthCore().params().cutoff;
    EXPECT_TRUE(cutoff == lastShared || cutoff == lastProgramCutoff) << cutoff;
}

} // namespace
