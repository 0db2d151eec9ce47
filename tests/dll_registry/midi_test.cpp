// MIDI input of the real DLL: notes, all notes off, the wheels and pressure on
// every channel, kinds that change nothing, and MIDI learn with its registry
// value, which the tests read back and leave as they found it.
#include "plugin/state_chunk.h"
#include "tests/dll/rendering.h"
#include "tests/dll_registry/learned_cc_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

using namespace learned_cc_registry;

using Table = std::vector<int32_t>;

Table unbound() {
    return Table(kLearnedCcCount, -1);
}

void writeTable(const Table& table) {
    writeValue(REG_SZ, table.data(), static_cast<DWORD>(table.size() * sizeof(int32_t)));
}

// The stored table as the plug-in wrote it: the string type holding the 512
// raw bytes of 128 little-endian entries. Read back as a string, the value may
// carry one terminating zero more.
Table storedTable() {
    const std::optional<StoredValue> value = readValue();
    EXPECT_TRUE(value.has_value());
    if (!value) return {};
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(value->bytes.size() == 512 ||
                (value->bytes.size() == 513 && value->bytes[512] == 0))
        << value->bytes.size() << " bytes";
    Table table(kLearnedCcCount, 0);
    std::memcpy(table.data(), value->bytes.data(), std::min<size_t>(512, value->bytes.size()));
    return table;
}

// A short release, and the first block's exchange and crossfade behind.
void settle(PluginHost& host) {
    shortRelease(host);
    std::vector<float> ignored;
    renderInto(host, ignored, 4096);
    renderInto(host, ignored, 4096);
}

class Midi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host.start(), nullptr) << host.error();
        settle(host);
        host.clearCalls();
    }

    VstXSynth& synth() { return pluginObject(host); }

    std::vector<PluginHost::HostCall> automation() const {
        return host.callsOf(audioMasterAutomate);
    }

    void controller(uint8_t number, uint8_t value, uint8_t channel = 0) {
        host.sendMidi({{0, static_cast<uint8_t>(0xB0 | channel), number, value}});
    }

    Guard registry; // leaves the registry as the test found it, after the host has gone
    PluginHost host;
};

// A phrase on one channel: a note, then its note-off in a later block.
std::vector<float> phrase(PluginHost& host, uint8_t channel, uint8_t offStatus,
                          uint8_t offVelocity) {
    std::vector<float> recording;
    host.sendMidi({{10, static_cast<uint8_t>(0x90 | channel), 60, 100}});
    renderInto(host, recording, 2048);
    host.sendMidi({{5, static_cast<uint8_t>(offStatus | channel), 60, offVelocity}});
    renderInto(host, recording, 2048);
    renderInto(host, recording, 2048);
    return recording;
}

TEST_F(Midi, NotesSoundAlikeOnEveryChannel) {
    const std::vector<float> reference = phrase(host, 0, 0x80, 64);
    const int32_t end = lastSound(reference);
    EXPECT_GT(end, 2048) << "sounds until the note-off";
    EXPECT_LT(end, 2048 + 2048) << "and ends after it";
    for (uint8_t channel : {0, 1, 9, 15})
        for (uint8_t offStatus : {0x80, 0x90}) {
            PluginHost other;
            ASSERT_NE(other.start(), nullptr);
            settle(other);
            // A note-off's velocity is ignored; a note-on of velocity 0 is a note-off.
            const uint8_t offVelocity = offStatus == 0x80 ? 127 : 0;
            EXPECT_EQ(phrase(other, channel, offStatus, offVelocity), reference)
                << "channel " << int(channel) << " status " << int(offStatus);
        }
    EXPECT_TRUE(automation().empty());
}

TEST_F(Midi, NoteZeroAndControllers123And126EndEveryNote) {
    struct Case {
        uint8_t status, data1, data2;
    };
    for (const Case& c :
         {Case{0x90, 0, 100}, Case{0x83, 0, 0}, Case{0xB0, 123, 0}, Case{0xBE, 126, 127}}) {
        std::vector<float> recording;
        // More keys than the note list holds: the head is overwritten, nothing breaks.
        std::vector<PluginHost::Midi> keys;
        for (uint8_t note = 30; note < 100; ++note)
            keys.push_back({0, 0x90, note, 90});
        host.sendMidi(keys);
        renderInto(host, recording, 2048);
        ASSERT_GT(lastSound(recording), 2000);
        host.sendMidi({{0, c.status, c.data1, c.data2}});
        recording.clear();
        renderInto(host, recording, 4096);
        EXPECT_LT(lastSound(recording), 2048) << int(c.status) << " " << int(c.data1);
        EXPECT_GT(lastSound(recording), 0) << "the last note releases";
    }
    EXPECT_FALSE(readValue().has_value()) << "123 and 126 never write the registry";
}

TEST_F(Midi, WheelsAndPressureOnEveryChannel) {
    for (uint8_t channel = 0; channel < 16; ++channel) {
        struct Case {
            uint8_t data1, data2;
            float bend;
        };
        for (const Case& c : {Case{0, 64, 0.5f}, Case{0, 0, 0.0f}, Case{127, 127, 1.0f}}) {
            host.sendMidi({{0, static_cast<uint8_t>(0xE0 | channel), c.data1, c.data2}});
            EXPECT_EQ(host.getParameter(1), c.bend) << "channel " << int(channel);
        }
        controller(1, 64, channel);
        EXPECT_EQ(host.getParameter(2), 64.0f / 127.0f) << "channel " << int(channel);
        controller(1, 0, channel);
        host.sendMidi({{0, static_cast<uint8_t>(0xD0 | channel), 100, 0}});
        EXPECT_EQ(synth().synthCore().params().channel_pressure, 100.0f / 127.0f)
            << "channel " << int(channel);
        host.sendMidi({{0, static_cast<uint8_t>(0xD0 | channel), 0, 0}});
    }
    EXPECT_TRUE(automation().empty()) << "the host is not told";
}

TEST_F(Midi, PolyPressureProgramChangeAndSystemExclusiveChangeNothing) {
    PluginHost reference;
    ASSERT_NE(reference.start(), nullptr);
    settle(reference);
    synth().armMidiLearn(40);
    for (PluginHost* h : {&host, &reference})
        h->sendMidi({{0, 0x90, 60, 100}});
    host.clearCalls();

    host.sendMidi({{0, 0xA0, 60, 127},
                   {3, 0xA7, 60, 1},
                   {0, 0xC0, 7, 0},
                   {9, 0xCF, 100, 0},
                   {0, 0xF8, 0, 0},
                   {0, 0xF0, 74, 127}});
    // A system exclusive event, which is no MIDI event at all.
    std::vector<uint8_t> sysexData = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    struct SysEx {
        int32_t type, byteSize, deltaFrames, flags, dumpBytes;
        int32_t resvd1;
        uint8_t* dump;
        intptr_t resvd2;
    } sysex{kVstSysExType, sizeof(SysEx), 0, 0, 6, 0, sysexData.data(), 0};
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[2];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&sysex), nullptr}};
    EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, &list), 1);

    std::vector<float> a, b;
    renderInto(host, a, 4096);
    renderInto(reference, b, 4096);
    EXPECT_EQ(a, b);
    for (int32_t index = 0; index < 76; ++index)
        EXPECT_EQ(host.getParameter(index), reference.getParameter(index)) << index;
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    EXPECT_TRUE(automation().empty());
    EXPECT_EQ(synth().synthCore().learnArmed(), 40) << "still armed";
    EXPECT_FALSE(readValue().has_value());
}

TEST_F(Midi, LearnBindsTheNextControllerAndWritesTheRegistry) {
    Table table = unbound();
    table[3] = 40;
    table[9] = 40;
    table[20] = 30;
    writeTable(table);
    synth().armMidiLearn(40);
    host.sendMidi({{0, 0x90, 60, 100}, {0, 0xE0, 0, 64}, {0, 0xD0, 5, 0}});
    EXPECT_EQ(synth().synthCore().learnArmed(), 40) << "notes, bend and pressure leave it armed";

    controller(74, 127, 2);
    Table expected = unbound();
    expected[20] = 30;
    expected[74] = 40;
    EXPECT_EQ(storedTable(), expected);
    EXPECT_EQ(synth().synthCore().learnArmed(), -1);
    EXPECT_EQ(host.getParameter(40), 1.0f);
    const std::vector<PluginHost::HostCall> calls = automation();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].index, 40);
    EXPECT_EQ(calls[0].opt, 1.0f);

    controller(74, 0, 9);
    EXPECT_EQ(host.getParameter(40), 0.0f);
    EXPECT_EQ(automation().size(), 2u);
}

TEST_F(Midi, ForgetUnbindsTheControllerThatArrives) {
    Table table = unbound();
    table[20] = 30;
    table[5] = 10;
    writeTable(table);
    const float before = host.getParameter(30);
    synth().armMidiForget(10);
    controller(20, 99);
    Table expected = unbound();
    expected[5] = 10;
    EXPECT_EQ(storedTable(), expected) << "parameter 10 keeps its own controller";
    EXPECT_EQ(synth().synthCore().forgetArmed(), -1);
    EXPECT_EQ(host.getParameter(30), before);
    EXPECT_TRUE(automation().empty());
}

TEST_F(Midi, LearnAndForgetTogetherLeaveTheControllerUnbound) {
    synth().armMidiLearn(12);
    synth().armMidiForget(50);
    controller(33, 10);
    EXPECT_EQ(storedTable(), unbound());
    EXPECT_TRUE(automation().empty());
}

TEST_F(Midi, EveryControllerMessageReadsTheRegistry) {
    Table table = unbound();
    table[74] = 41;
    writeTable(table);
    controller(74, 127);
    EXPECT_EQ(host.getParameter(41), 1.0f);

    table[74] = 42;
    writeTable(table);
    controller(0x80 | 74, 0x80 | 127); // data bytes keep their low seven bits
    EXPECT_EQ(host.getParameter(42), 1.0f);

    // A value shorter than the table is ignored: the table in memory holds.
    const uint8_t shortValue[100] = {};
    writeValue(REG_SZ, shortValue, sizeof shortValue);
    controller(74, 0);
    EXPECT_EQ(host.getParameter(42), 0.0f);
    deleteValue();
    controller(74, 127);
    EXPECT_EQ(host.getParameter(42), 1.0f);
    EXPECT_FALSE(readValue().has_value()) << "reading never writes";
}

TEST_F(Midi, ATableFromAChunkHoldsUntilTheNextControllerMessage) {
    void* data = nullptr;
    const intptr_t size = host.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_EQ(size, kStateChunkSize);
    StateChunk chunk = readStateChunk(data);
    std::fill(std::begin(chunk.learnedCcs), std::end(chunk.learnedCcs), -1);
    chunk.learnedCcs[74] = 40;
    std::vector<uint8_t> bytes(kStateChunkSize);
    writeStateChunk(chunk, bytes.data());
    ASSERT_EQ(host.dispatch(effSetChunk, 0, size, bytes.data()), 0);
    EXPECT_FALSE(readValue().has_value()) << "a restore does not write the registry";

    controller(74, 127); // no registry value: the restored table holds
    EXPECT_EQ(host.getParameter(40), 1.0f);

    Table table = unbound();
    table[74] = 41;
    writeTable(table);
    controller(74, 127);
    EXPECT_EQ(host.getParameter(41), 1.0f) << "the registry's table replaces it";
    EXPECT_EQ(synth().synthCore().learnedCc(74), 41);
}

} // namespace

namespace {

// A new instance starts with no controller bound, whatever the registry holds:
// the stored table is read at the first controller message, not at construction.
TEST_F(Midi, ANewInstanceStartsUnboundAndReadsTheRegistryAtItsFirstController) {
    Table table = unbound();
    table[74] = 40;
    writeTable(table);
    PluginHost second;
    ASSERT_NE(second.start(), nullptr) << second.error();
    VstXSynth& fresh = pluginObject(second);
    int32_t freshTable[kLearnedCcCount];
    fresh.synthCore().copyLearnedCcs(freshTable);
    EXPECT_EQ(Table(std::begin(freshTable), std::end(freshTable)), unbound());
    void* data = nullptr;
    ASSERT_EQ(second.dispatch(effGetChunk, 0, 0, &data), kStateChunkSize);
    const StateChunk chunk = readStateChunk(data);
    EXPECT_EQ(Table(std::begin(chunk.learnedCcs), std::end(chunk.learnedCcs)), unbound());

    second.sendMidi({{0, 0xB0, 74, 127}});
    EXPECT_EQ(fresh.synthCore().learnedCc(74), 40);
    EXPECT_EQ(second.getParameter(40), 1.0f);
}

} // namespace
