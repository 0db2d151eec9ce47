// MIDI input of the real DLL: notes, all notes off, the wheels and pressure on
// every channel, kinds that change nothing, and MIDI learn, armed from a
// control's menu in the editor, with its registry value, which the tests read
// back and leave as they found it.
#include "params/parameters.h"
#include "tests/dll/editor_driving.h"
#include "tests/dll/host_chunk.h"
#include "tests/dll/rendering.h"
#include "tests/dll_registry/learned_cc_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace {

using namespace learned_cc_registry;

using Table = std::vector<int32_t>;

Table unbound() {
    return Table(host_chunk::kControllerCount, -1);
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
    Table table(host_chunk::kControllerCount, 0);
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

// Where a control's menu opens, in the editor's client pixels.
struct Place {
    int x, y;
};
constexpr Place kCutoffKnob{761, 88};           // parameter 40
constexpr Place kModWheelShapingKnob{189, 344}; // parameter 10
constexpr Place kOnSourceKnob{297, 173};        // parameter 12
constexpr Place kAmountToFilterKnob{845, 427};  // parameter 50

// A started, settled instance with its editor open, whose control menus arm
// learn and forget as the user does.
class Midi : public editor_driving::OpenEditor {
protected:
    void SetUp() override {
        OpenEditor::SetUp();
        settle(host);
        host.clearCalls();
    }
    // The instance goes before the registry is put back as the test found it.
    void TearDown() override { host.close(); }

    void armLearn(Place control) {
        ASSERT_EQ(rightClick(control.x, control.y, editor_driving::kChooseLearn).items, 2);
    }
    void armForget(Place control) {
        ASSERT_EQ(rightClick(control.x, control.y, editor_driving::kChooseForget).items, 2);
    }

    std::vector<PluginHost::HostCall> automation() const {
        return host.callsOf(audioMasterAutomate);
    }

    void controller(uint8_t number, uint8_t value, uint8_t channel = 0) {
        host.sendMidi({{0, static_cast<uint8_t>(0xB0 | channel), number, value}});
    }

    Guard registry;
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
        host.sendMidi({{0, static_cast<uint8_t>(0xD0 | channel), 0, 0}});
    }
    EXPECT_TRUE(automation().empty()) << "the host is not told";
}

// Channel pressure has no parameter: it is heard through the mod wheel bus
// shaped by it, the same from every channel.
TEST(MidiPressure, ShapesTheModWheelBusFromEveryChannel) {
    const auto played = [](uint8_t channel, uint8_t pressure) {
        PluginHost host;
        EXPECT_NE(host.start(), nullptr) << host.error();
        settle(host);
        host.setParameter(param::mw_source, 0.0f);         // Triangle
        host.setParameter(param::mw_destination, 0.0f);    // Pitch
        host.setParameter(param::mw_shaping, 2.0f / 3.0f); // Pressure, step 2 of 0..3
        host.setParameter(param::mw_amount, 1.0f);
        host.clearCalls();
        const uint8_t status = static_cast<uint8_t>(channel);
        host.sendMidi({{0, static_cast<uint8_t>(0xB0 | status), 1, 127},
                       {0, static_cast<uint8_t>(0xD0 | status), pressure, 0},
                       {0, static_cast<uint8_t>(0x90 | status), 60, 100}});
        std::vector<float> recording;
        for (int block = 0; block < 4; ++block)
            renderInto(host, recording, 2048);
        EXPECT_TRUE(host.callsOf(audioMasterAutomate).empty()) << "the host is not told";
        return recording;
    };
    const std::vector<float> pressed = played(0, 100);
    EXPECT_NE(pressed, played(0, 0)) << "pressure changes the sound";
    EXPECT_NE(pressed, played(0, 127)) << "by its amount";
    for (uint8_t channel = 1; channel < 16; ++channel)
        EXPECT_EQ(played(channel, 100), pressed) << "channel " << int(channel);
}

TEST_F(Midi, PolyPressureProgramChangeAndSystemExclusiveChangeNothing) {
    PluginHost reference;
    ASSERT_NE(reference.start(), nullptr);
    settle(reference);
    armLearn(kCutoffKnob);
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
    EXPECT_FALSE(readValue().has_value());
    EXPECT_EQ(probeArming(host), learnArmed(40)) << "still armed";
}

TEST_F(Midi, LearnBindsTheNextControllerAndWritesTheRegistry) {
    Table table = unbound();
    table[3] = 40;
    table[9] = 40;
    table[20] = 30;
    writeTable(table);
    armLearn(kCutoffKnob);
    // Notes, bend and pressure leave it armed for the controller after them.
    host.sendMidi({{0, 0x90, 60, 100}, {0, 0xE0, 0, 64}, {0, 0xD0, 5, 0}});

    controller(74, 127, 2);
    Table expected = unbound();
    expected[20] = 30;
    expected[74] = 40;
    EXPECT_EQ(storedTable(), expected);
    EXPECT_EQ(host.getParameter(40), 1.0f);
    const std::vector<PluginHost::HostCall> calls = automation();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].index, 40);
    EXPECT_EQ(calls[0].opt, 1.0f);

    // Spent: the next unbound controller binds nothing.
    controller(75, 10);
    EXPECT_EQ(storedTable(), expected);
    EXPECT_EQ(automation().size(), 1u);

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
    armForget(kModWheelShapingKnob);
    controller(20, 99);
    Table expected = unbound();
    expected[5] = 10;
    EXPECT_EQ(storedTable(), expected) << "parameter 10 keeps its own controller";
    EXPECT_EQ(host.getParameter(30), before);
    EXPECT_TRUE(automation().empty());

    // Spent: the next bound controller moves its parameter again.
    controller(5, 127);
    EXPECT_EQ(storedTable(), expected);
    EXPECT_EQ(host.getParameter(10), 1.0f);
    EXPECT_EQ(automation().size(), 1u);
}

TEST_F(Midi, LearnAndForgetTogetherLeaveTheControllerUnbound) {
    armLearn(kOnSourceKnob);
    armForget(kAmountToFilterKnob);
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
    intptr_t size = 0;
    host_chunk::Chunk chunk = host_chunk::chunkOf(host, &size);
    ASSERT_EQ(size, host_chunk::kSize);
    for (int32_t cc = 0; cc < host_chunk::kControllerCount; ++cc)
        chunk.setLearned(cc, -1);
    chunk.setLearned(74, 40);
    ASSERT_EQ(host_chunk::restore(host, chunk), 0);
    EXPECT_FALSE(readValue().has_value()) << "a restore does not write the registry";

    controller(74, 127); // no registry value: the restored table holds
    EXPECT_EQ(host.getParameter(40), 1.0f);

    Table table = unbound();
    table[74] = 41;
    writeTable(table);
    controller(74, 127);
    EXPECT_EQ(host.getParameter(41), 1.0f) << "the registry's table replaces it";
    EXPECT_EQ(host_chunk::chunkOf(host).learned(74), 41);
}

// A table from a chunk or from the registry may hold anything: entries that
// name no parameter are unbound, and the host never hears of an index
// outside 0..75.
TEST_F(Midi, EntriesThatNameNoParameterAreNeverSentToTheHost) {
    const int32_t hostile[] = {1000, -2, std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<int32_t>::min(), 76};
    constexpr int32_t kFirst = 20; // the hostile entries' controllers
    constexpr uint8_t kBound = 30; // bound to the last parameter
    for (const bool fromRegistry : {false, true}) {
        Table table = unbound();
        for (size_t n = 0; n < std::size(hostile); ++n)
            table[kFirst + n] = hostile[n];
        table[kBound] = 75;
        if (fromRegistry) {
            writeTable(table);
        } else {
            host_chunk::Chunk chunk = host_chunk::chunkOf(host);
            for (int32_t cc = 0; cc < host_chunk::kControllerCount; ++cc)
                chunk.setLearned(cc, table[cc]);
            ASSERT_EQ(host_chunk::restore(host, chunk), 0);
        }
        host.clearCalls();
        for (uint8_t cc = kFirst; cc <= kBound; ++cc)
            controller(cc, 64);

        const char* const source = fromRegistry ? "registry" : "chunk";
        const std::vector<PluginHost::HostCall> calls = automation();
        ASSERT_EQ(calls.size(), 1u) << source;
        EXPECT_EQ(calls[0].index, 75) << source;
        const host_chunk::Chunk stored = host_chunk::chunkOf(host);
        for (size_t n = 0; n < std::size(hostile); ++n)
            EXPECT_EQ(stored.learned(kFirst + static_cast<int32_t>(n)), -1)
                << source << " " << hostile[n];
        deleteValue();
    }
}

// The notification carries the value as received, not quantized to the step
// it stores; a host that sets the value back inside the notification, which
// comes from inside processEvents, finds no lock held against it.
TEST_F(Midi, ALearnedControllerTellsTheHostTheValueAsReceived) {
    armLearn(kModWheelShapingKnob); // four steps
    host.setAutomatedValueBack = true;
    controller(74, 50);
    const std::vector<PluginHost::HostCall> calls = automation();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].index, 10);
    EXPECT_EQ(calls[0].opt, 50.0f / 127.0f);
    EXPECT_EQ(calls[0].effect, host.effect());
    EXPECT_EQ(host.getParameter(10), 1.0f / 3.0f); // nearest step, 1 of 0..3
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
    intptr_t size = 0;
    const host_chunk::Chunk chunk = host_chunk::chunkOf(second, &size);
    ASSERT_EQ(size, host_chunk::kSize);
    EXPECT_EQ(chunk.learnedTable(), unbound());

    second.sendMidi({{0, 0xB0, 74, 127}});
    EXPECT_EQ(host_chunk::chunkOf(second).learned(74), 40);
    EXPECT_EQ(second.getParameter(40), 1.0f);
}

} // namespace
