/*
 * Sends raw MIDI messages through handleMidiMessage and looks at what they leave behind: nodes in
 * the engine's note list, fields of the parameter block, the table of learned controllers, and
 * calls to the store and the target. The fixture wires a real engine to an in-memory store and a
 * recording target, so each test can tell which of these a message touched. Controller messages
 * first reload the table from the store, then carry out an armed learn or forget, and only then
 * move the parameter bound to the controller. Tests that set up a table must therefore mind what
 * the store holds.
 */
#include "plugin/midi_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The stored value as bytes, with counts of reads and writes.
struct MemoryStore : LearnedCcStore {
    std::optional<std::vector<uint8_t>> value;
    int32_t reads = 0;
    std::vector<std::vector<uint8_t>> writes;

    // Fails when nothing is stored or the value exceeds kLearnedCcReadBytes, and then leaves
    // buffer and size alone. A value that is too short is still handed over, so rejecting it is up
    // to the caller.
    bool read(uint8_t* buffer, size_t& size) override {
        ++reads;
        if (!value || value->size() > kLearnedCcReadBytes) return false;
        std::copy(value->begin(), value->end(), buffer);
        size = value->size();
        return true;
    }
    long write(const uint8_t* data) override {
        writes.emplace_back(data, data + kLearnedCcBytes);
        // Later reads return what was written, so a binding just learned survives the reload on
        // the next controller message.
        value = writes.back();
        return 0;
    }

    // Puts a table in place without adding to writes, so the tests count only what the handler
    // wrote.
    void store(const int32_t (&table)[kLearnedCcCount]) {
        value.emplace(kLearnedCcBytes);
        encodeLearnedCcs(table, value->data());
    }
};

struct RecordingTarget : MidiTarget {
    struct Call {
        int32_t index;
        float value;
        bool operator==(const Call&) const = default;
    };
    // Kept apart because some messages only refresh a parameter, while a bound controller also
    // automates it.
    std::vector<Call> automated, refreshed;
    void setParameterAutomated(int32_t index, float value) override {
        automated.push_back({index, value});
    }
    void parameterChanged(int32_t index, float value) override {
        refreshed.push_back({index, value});
    }
};

struct Midi : ::testing::Test {
    ParameterBlock params;
    DisplayBlock display;
    // Takes the addresses of params and display, which are declared before it and so outlive it.
    std::unique_ptr<SynthEngine> engine = std::make_unique<SynthEngine>(&params, &display);
    int32_t learnedCcs[kLearnedCcCount];
    int32_t learnArmedParam = -1;
    int32_t forgetArmedParam = -1;
    MemoryStore store;
    RecordingTarget target;
    // Dereferences engine, so it has to be declared after it: members are built in order of
    // declaration. The armed parameters are shared with the handler, which resets them to -1 once
    // used.
    MidiMembers members{*engine,          params, learnedCcs, learnArmedParam,
                        forgetArmedParam, store,  target};

    // -1 marks a controller with no parameter bound to it.
    Midi() { std::fill(std::begin(learnedCcs), std::end(learnedCcs), -1); }

    void send(uint8_t status, uint8_t data1, uint8_t data2 = 0, int32_t deltaFrames = 0) {
        handleMidiMessage(members, status, data1, data2, deltaFrames);
    }
    bool anyPendingOrHeld() const {
        for (const NoteNode& node : engine->notes())
            if (node.pending || node.held) return true;
        return false;
    }
    std::vector<int32_t> table() const {
        return std::vector<int32_t>(std::begin(learnedCcs), std::end(learnedCcs));
    }
    std::vector<int32_t> storedTable() const {
        int32_t decoded[kLearnedCcCount];
        EXPECT_TRUE(store.value &&
                    decodeLearnedCcs(store.value->data(), store.value->size(), decoded));
        return std::vector<int32_t>(std::begin(decoded), std::end(decoded));
    }
};

TEST_F(Midi, NoteEventsQueueOnEveryChannelAlike) {
    struct Case {
        uint8_t status, data1, data2;
        int32_t note, velocity;
    };
    const Case cases[] = {
        {0x90, 60, 100, 60, 100},           // note on
        {0x80, 61, 90, 61, 0},              // note off: its release velocity is ignored
        {0x90, 62, 0, 62, 0},               // note on with velocity 0 is a note off
        {0x90, 0x80 | 63, 0x80 | 5, 63, 5}, // data bytes keep their low seven bits
    };
    for (const Case& c : cases)
        for (uint8_t channel = 0; channel < 16; ++channel) {
            // Empties the queue, so that the next event lands in the node right after the head.
            engine->allNotesOff();
            send(c.status | channel, c.data1, c.data2, 123);
            const NoteNode& node = *engine->notes().head().next;
            EXPECT_TRUE(node.pending) << int(c.status) << " channel " << int(channel);
            EXPECT_FALSE(node.held);
            EXPECT_EQ(node.note, c.note);
            EXPECT_EQ(node.velocity, c.velocity);
            EXPECT_EQ(node.deltaFrames, 123);
        }
    EXPECT_EQ(store.reads, 0) << "notes never touch the store";
    EXPECT_TRUE(target.automated.empty());
}

TEST_F(Midi, NoteZeroAndControllers123And126AreAllNotesOff) {
    struct Case {
        uint8_t status, data1, data2;
    };
    const Case cases[] = {{0x90, 0, 100}, {0x85, 0, 0}, {0xB0, 123, 0}, {0xBF, 126, 127}};
    for (const Case& c : cases) {
        // Held keys, and events queued earlier in the same list.
        send(0x90, 60, 100);
        send(0x90, 64, 100);
        // Turns the two notes queued at frame 0 into held keys; the two events queued next stay
        // pending, so both kinds are there to be cleared.
        engine->processNotesAt(0);
        send(0x90, 67, 100, 10);
        send(0x80, 60, 0, 20);
        ASSERT_TRUE(anyPendingOrHeld());
        const NoteNode* const head = &engine->notes().head();
        send(c.status, c.data1, c.data2, 5);
        EXPECT_FALSE(anyPendingOrHeld()) << int(c.status) << " " << int(c.data1);
        EXPECT_EQ(&engine->notes().head(), head) << "the last note releases at its pitch";
        for (const NoteNode& node : engine->notes())
            EXPECT_EQ(node.deltaFrames, 0);
        // Events after it are queued normally.
        send(0x90, 70, 1, 3);
        EXPECT_TRUE(engine->notes().head().next->pending);
        engine->allNotesOff();
    }
    EXPECT_EQ(store.reads, 0) << "123 and 126 never reach the learned table";
}

TEST_F(Midi, AFullListOverwritesTheHead) {
    const NoteNode* const head = &engine->notes().head();
    // One event fewer than there are nodes fills all but the head, which is taken only when
    // nothing else is free.
    for (int32_t k = 0; k < NoteList::kNoteCount - 1; ++k)
        send(0x90, 30 + k, 100, k);
    for (const NoteNode* node = head->next; node != head; node = node->next)
        ASSERT_TRUE(node->pending);
    send(0x9A, 99, 77, 500);
    EXPECT_TRUE(head->pending);
    EXPECT_EQ(head->note, 99);
    EXPECT_EQ(head->velocity, 77);
    EXPECT_EQ(head->deltaFrames, 500);
}

TEST_F(Midi, PitchBendModWheelAndChannelPressure) {
    struct Case {
        uint8_t status, data1, data2;
        float ParameterBlock::*field;
        float value;
        // The parameterChanged calls expected; channel pressure causes none.
        std::vector<RecordingTarget::Call> refreshed;
    };
    const Case cases[] = {
        {0xE0, 0, 64, &ParameterBlock::pitch_bend, 0.5f, {{1, 0.5f}}},
        {0xE3, 0, 0, &ParameterBlock::pitch_bend, 0.0f, {{1, 0.0f}}},
        {0xEF, 127, 127, &ParameterBlock::pitch_bend, 1.0f, {{1, 1.0f}}},
        // Top bits dropped: (127 / 127 + 64) / 128.
        {0xE0, 0xFF, 0xC0, &ParameterBlock::pitch_bend, 0.5078125f, {{1, 0.5078125f}}},
        {0xB7, 1, 64, &ParameterBlock::mod_wheel, 64.0f / 127.0f, {{2, 64.0f / 127.0f}}},
        {0xD0, 100, 0, &ParameterBlock::channel_pressure, 100.0f / 127.0f, {}},
        {0xDF, 127, 0, &ParameterBlock::channel_pressure, 1.0f, {}},
    };
    for (const Case& c : cases) {
        target.refreshed.clear();
        send(c.status, c.data1, c.data2);
        // Compared exactly: full bend is (127 / 127 + 127) / 128 = 1, and the centre is 64 / 128 =
        // 0.5.
        EXPECT_EQ(params.*c.field, c.value) << int(c.status);
        EXPECT_EQ(target.refreshed, c.refreshed) << int(c.status);
        EXPECT_TRUE(target.automated.empty()) << "the host is not told";
    }
}

TEST_F(Midi, ModWheelIsAlsoLookedUpInTheTable) {
    learnedCcs[1] = 42;
    store.store(learnedCcs);
    send(0xB0, 1, 64);
    EXPECT_EQ(params.mod_wheel, 64.0f / 127.0f);
    // The wheel's own parameter comes first, then the one bound to controller 1. Only the bound
    // one is automated.
    const std::vector<RecordingTarget::Call> refreshed = {{2, 64.0f / 127.0f},
                                                          {42, 64.0f / 127.0f}};
    EXPECT_EQ(target.refreshed, refreshed);
    const std::vector<RecordingTarget::Call> automated = {{42, 64.0f / 127.0f}};
    EXPECT_EQ(target.automated, automated);
}

TEST_F(Midi, OtherKindsChangeNothing) {
    send(0x90, 60, 100);
    const ParameterBlock before = params;
    std::vector<NoteNode> notesBefore(engine->notes().begin(), engine->notes().end());
    // An armed learn must outlast these messages, although their first data byte looks like a
    // controller number.
    learnArmedParam = 7;
    for (uint8_t status : {0xA0, 0xA9, 0xC0, 0xCF, 0xF0, 0xF7, 0xF8, 0xFF, 0x7F, 0x00})
        send(status, 74, 127);
    EXPECT_EQ(std::memcmp(&before, &params, sizeof params), 0);
    for (int32_t k = 0; k < NoteList::kNoteCount; ++k) {
        EXPECT_EQ(engine->notes().node(k).pending, notesBefore[k].pending);
        EXPECT_EQ(engine->notes().node(k).note, notesBefore[k].note);
    }
    EXPECT_EQ(learnArmedParam, 7);
    EXPECT_EQ(store.reads, 0);
    EXPECT_TRUE(target.refreshed.empty());
    EXPECT_TRUE(target.automated.empty());
}

TEST_F(Midi, LearnBindsOneControllerAndMovesTheParameter) {
    // Two controllers hold parameter 40, and learning it on a third must release both. Controller
    // 20, bound to another parameter, must keep its binding.
    learnedCcs[3] = 40;
    learnedCcs[9] = 40;
    learnedCcs[20] = 30;
    store.store(learnedCcs);
    // With the table emptied, controller 20's binding can only come back from the store. This
    // shows that the reload happens before the learn is written, which would otherwise erase the
    // stored bindings.
    std::fill(std::begin(learnedCcs), std::end(learnedCcs), -1); // a fresh instance
    armLearn(learnArmedParam, 40);
    send(0x90, 60, 100); // notes, bends and pressure leave it armed
    send(0xE0, 0, 64);
    send(0xD0, 3);
    EXPECT_EQ(learnArmedParam, 40);

    send(0xB2, 74, 127);
    std::vector<int32_t> expected(kLearnedCcCount, -1);
    expected[20] = 30;
    expected[74] = 40;
    EXPECT_EQ(table(), expected);
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(storedTable(), expected);
    EXPECT_EQ(learnArmedParam, -1);
    const std::vector<RecordingTarget::Call> moved = {{40, 1.0f}};
    EXPECT_EQ(target.automated, moved);
    // Only the last entry is compared, because the bend sent earlier was refreshed too.
    EXPECT_EQ(target.refreshed.back(), moved.back());

    // Bound from now on, without another write.
    send(0xB0, 74, 0);
    EXPECT_EQ(target.automated.back(), (RecordingTarget::Call{40, 0.0f}));
    EXPECT_EQ(store.writes.size(), 1u);
}

TEST_F(Midi, ForgetUnbindsTheControllerThatArrives) {
    learnedCcs[20] = 30;
    learnedCcs[5] = 10;
    store.store(learnedCcs);
    // The parameter given here does not pick the binding: controller 20 arrives and loses
    // parameter 30, while controller 5 keeps parameter 10.
    armForget(forgetArmedParam, 10);
    send(0xB0, 20, 99);
    std::vector<int32_t> expected(kLearnedCcCount, -1);
    expected[5] = 10;
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(storedTable(), expected);
    EXPECT_EQ(forgetArmedParam, -1);
    EXPECT_TRUE(target.automated.empty()) << "now unbound";
}

TEST_F(Midi, LearnAndForgetTogetherLeaveTheControllerUnbound) {
    armLearn(learnArmedParam, 12);
    armForget(forgetArmedParam, 50);
    send(0xB0, 33, 10);
    EXPECT_EQ(table(), std::vector<int32_t>(kLearnedCcCount, -1));
    // Learn and forget each store the table. Learn goes first; the other way round, controller 33
    // would end up bound to 12.
    EXPECT_EQ(store.writes.size(), 2u);
    EXPECT_EQ(learnArmedParam, -1);
    EXPECT_EQ(forgetArmedParam, -1);
    EXPECT_TRUE(target.automated.empty());
}

TEST_F(Midi, EveryControllerMessageReloadsTheStoredTable) {
    learnedCcs[74] = 40; // e.g. restored from a state chunk
    // The read fails while the store is empty, so the binding set by hand stays in force.
    send(0xB0, 74, 127);
    EXPECT_EQ(target.automated.size(), 1u) << "no stored value: the table holds";

    int32_t other[kLearnedCcCount];
    std::fill(std::begin(other), std::end(other), -1);
    other[74] = 41;
    store.store(other);
    // The stored 41 replaces the 40 in memory before the lookup, so this same message already
    // moves parameter 41.
    send(0xB0, 74, 127);
    EXPECT_EQ(learnedCcs[74], 41);
    EXPECT_EQ(target.automated.back().index, 41);

    // A value shorter than the table is ignored; so is one too long to read.
    for (size_t size : {size_t{0}, size_t{4}, kLearnedCcBytes - 1, kLearnedCcReadBytes + 1}) {
        // Filled with zeros, so a value wrongly accepted would turn entry 74 into 0.
        store.value.emplace(size, uint8_t{0});
        send(0xB0, 74, 127);
        EXPECT_EQ(learnedCcs[74], 41) << size;
    }
    // One byte more than the table still reads (the string type's terminator).
    std::vector<uint8_t> longer(kLearnedCcReadBytes, 0);
    encodeLearnedCcs(other, longer.data());
    // Overwrites the lowest byte of entry 74, at offset 296. The upper three bytes of 41 are zero,
    // so the entry becomes 43.
    longer[4 * 74] = 43;
    store.value = longer;
    send(0xB0, 0x80 | 74, 0x80 | 127); // top bits dropped
    EXPECT_EQ(learnedCcs[74], 43);
    EXPECT_EQ(target.automated.back(), (RecordingTarget::Call{43, 1.0f}));
}

TEST(LearnedCcFormat, LittleEndianInt32PerController) {
    int32_t table[kLearnedCcCount];
    std::fill(std::begin(table), std::end(table), -1);
    table[0] = 40;
    table[127] = 75;
    table[64] = 0x01020304;
    uint8_t data[kLearnedCcBytes];
    encodeLearnedCcs(table, data);
    // Controller 1 is unbound, and -1 is stored as four 0xFF bytes.
    const uint8_t first[] = {40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(data, first, sizeof first), 0);
    const uint8_t middle[] = {4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(data + 256, middle, 4), 0);
    const uint8_t last[] = {75, 0, 0, 0};
    EXPECT_EQ(std::memcmp(data + 508, last, 4), 0);

    // Starts as zeros, so a decode that writes nothing cannot match the table.
    int32_t decoded[kLearnedCcCount] = {};
    ASSERT_TRUE(decodeLearnedCcs(data, sizeof data, decoded));
    EXPECT_EQ(std::memcmp(decoded, table, sizeof table), 0);
    EXPECT_FALSE(decodeLearnedCcs(data, sizeof data - 1, decoded));
}

} // namespace
