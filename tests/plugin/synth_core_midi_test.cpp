/*
 * Feeds raw MIDI bytes and host event lists to a SynthCore and checks what they leave behind:
 * queued notes, parameter values, the table of learned controllers, and calls to the listener.
 * Messages take effect inside processMidi, so the tests look at the state straight after sending,
 * and a block is rendered only where keys must actually be held. Controller messages also consult
 * a memory store that counts its reads and writes, which shows when the table is loaded and saved.
 * The listener keeps two lists apart: values automated to the host and values refreshed in the
 * editor.
 */
#include "core_test_support.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Call = RecordingListener::Call;

// The references are shortcuts into audio, which is declared first because they bind to its
// members.
struct Midi : ::testing::Test {
    TestCore audio;
    SynthCore& core = audio.core;
    MemoryStore& store = audio.store;
    RecordingListener& target = audio.listener;

    // The first block's exchange and crossfade behind, as in a running host.
    Midi() {
        // Without this the first rendered block would also carry out the initial exchange, in the
        // middle of a test.
        audio.settle();
        target.gateLeds.clear();
    }

    void send(uint8_t status, uint8_t data1, uint8_t data2 = 0, int32_t deltaFrames = 0) {
        core.processMidi(status, data1, data2, deltaFrames);
    }
    // Asks the core on each call instead of keeping a reference, because an exchange at a block
    // start changes which engine and block are current.
    const SynthEngine& engine() const { return core.engine(); }
    const ParameterBlock& params() const { return core.params(); }
    // A node is pending while its event waits for a block and held once its key is down; a list
    // with neither is silent or releasing.
    bool anyPendingOrHeld() const {
        for (const NoteNode& node : engine().notes())
            if (node.pending || node.held) return true;
        return false;
    }
    std::vector<int32_t> table() const {
        int32_t learned[kLearnedCcCount];
        core.copyLearnedCcs(learned);
        return std::vector<int32_t>(std::begin(learned), std::end(learned));
    }
    // Decodes the bytes in the store, so a test can tell what was saved from what the core merely
    // holds in memory. It fails if nothing was stored.
    std::vector<int32_t> storedTable() const {
        int32_t decoded[kLearnedCcCount];
        EXPECT_TRUE(store.value &&
                    decodeLearnedCcs(store.value->data(), store.value->size(), decoded));
        return std::vector<int32_t>(std::begin(decoded), std::end(decoded));
    }
    // A table with the given bindings, everything else unbound.
    struct Binding {
        int32_t controller, parameter;
    };
    // Starts from -1, the mark for an unbound controller, so a test names just the bindings it
    // cares about. Controllers must be below kLearnedCcCount; they index the array directly.
    static void bind(int32_t (&learned)[kLearnedCcCount], std::initializer_list<Binding> bindings) {
        std::fill(std::begin(learned), std::end(learned), -1);
        for (const Binding& b : bindings)
            learned[b.controller] = b.parameter;
    }
};

TEST_F(Midi, NoteEventsQueueOnEveryChannelAlike) {
    struct Case {
        uint8_t status, data1, data2;
        int32_t note, velocity;
    };
    // A note off is queued like a note on but with velocity 0, so velocity alone tells the two
    // apart in the list. In the last case 0x80 | 63 is 191, and its low seven bits give 63 again.
    const Case cases[] = {
        {0x90, 60, 100, 60, 100},           // note on
        {0x80, 61, 90, 61, 0},              // note off: its release velocity is ignored
        {0x90, 62, 0, 62, 0},               // note on with velocity 0 is a note off
        {0x90, 0x80 | 63, 0x80 | 5, 63, 5}, // data bytes keep their low seven bits
    };
    for (const Case& c : cases)
        for (uint8_t channel = 0; channel < 16; ++channel) {
            // Empties the queue so that the next event lands in the node right after the head,
            // where the test looks for it.
            core.allNotesOff();
            // The channel sits in the low four bits of the status: 0x90 with channel 15 is sent as
            // 0x9F.
            send(c.status | channel, c.data1, c.data2, 123);
            const NoteNode& node = *engine().notes().head().next;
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
    // Note 0 counts whether it arrives as note on or note off, and the controllers count whatever
    // their value; the channels vary to show that they don't matter.
    const Case cases[] = {{0x90, 0, 100}, {0x85, 0, 0}, {0xB0, 123, 0}, {0xBF, 126, 127}};
    for (const Case& c : cases) {
        // Held keys, and events queued earlier in the same list.
        send(0x90, 60, 100);
        send(0x90, 64, 100);
        std::vector<float> l, r;
        // One frame is enough to turn the pending events into held keys. The two events sent after
        // it stay pending, so the list holds both kinds when the message arrives.
        audio.block(l, r, 1); // the two keys go down
        send(0x90, 67, 100, 10);
        send(0x80, 60, 0, 20);
        ASSERT_TRUE(anyPendingOrHeld());
        // The head's address is kept because clearing the list must not move the head to another
        // node.
        const NoteNode* const head = &engine().notes().head();
        send(c.status, c.data1, c.data2, 5);
        EXPECT_FALSE(anyPendingOrHeld()) << int(c.status) << " " << int(c.data1);
        EXPECT_EQ(&engine().notes().head(), head) << "the last note releases at its pitch";
        for (const NoteNode& node : engine().notes())
            EXPECT_EQ(node.deltaFrames, 0);
        // Events after it are queued normally.
        send(0x90, 70, 1, 3);
        EXPECT_TRUE(engine().notes().head().next->pending);
        // Leaves no pending event behind for the next case.
        core.allNotesOff();
    }
    EXPECT_EQ(store.reads, 0) << "123 and 126 never reach the learned table";
}

TEST_F(Midi, AFullListOverwritesTheHead) {
    const NoteNode* const head = &engine().notes().head();
    // Events fill the nodes after the head, so kNoteCount - 1 of them use up the list except for
    // the head itself.
    for (int32_t k = 0; k < NoteList::kNoteCount - 1; ++k)
        send(0x90, 30 + k, 100, k);
    for (const NoteNode* node = head->next; node != head; node = node->next)
        ASSERT_TRUE(node->pending);
    // With no free node left, this event goes into the head, replacing its note, velocity and
    // offset instead of being dropped.
    send(0x9A, 99, 77, 500);
    EXPECT_TRUE(head->pending);
    EXPECT_EQ(head->note, 99);
    EXPECT_EQ(head->velocity, 77);
    EXPECT_EQ(head->deltaFrames, 500);
}

// Bend is (data1 / 127 + data2) / 128: bytes 0 and 64 give 64 / 128 = 0.5, and 127 and 127 give (1
// + 127) / 128 = 1. The wheel and the pressure are data / 127. Bend and wheel refresh the editor
// as parameters 1 and 2; pressure refreshes nothing.
TEST_F(Midi, PitchBendModWheelAndChannelPressure) {
    struct Case {
        uint8_t status, data1, data2;
        // A pointer to member lets one loop check a different field of the block in each case.
        float ParameterBlock::*field;
        float value;
        std::vector<Call> refreshed;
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
        // Cleared per case, so the comparison below sees the calls of a single message.
        target.refreshed.clear();
        send(c.status, c.data1, c.data2);
        EXPECT_EQ(params().*c.field, c.value) << int(c.status);
        EXPECT_EQ(target.refreshed, c.refreshed) << int(c.status);
        EXPECT_TRUE(target.automated.empty()) << "the host is not told";
    }
}

TEST_F(Midi, ModWheelIsAlsoLookedUpInTheTable) {
    int32_t learned[kLearnedCcCount];
    bind(learned, {{1, 42}});
    // Writes to the store, not to the core; the binding takes effect when the next controller
    // message reloads the table.
    store.store(learned);
    send(0xB0, 1, 64);
    EXPECT_EQ(params().mod_wheel, 64.0f / 127.0f);
    // The wheel's own parameter comes first, then the bound one. Only the bound one is automated
    // to the host.
    const std::vector<Call> refreshed = {{2, 64.0f / 127.0f}, {42, 64.0f / 127.0f}};
    EXPECT_EQ(target.refreshed, refreshed);
    const std::vector<Call> automated = {{42, 64.0f / 127.0f}};
    EXPECT_EQ(target.automated, automated);
}

TEST_F(Midi, OtherKindsChangeNothing) {
    // Puts an event in the queue, so the test can also notice a message that disturbs notes
    // already waiting.
    send(0x90, 60, 100);
    const ParameterBlock before = params();
    std::vector<NoteNode> notesBefore(engine().notes().begin(), engine().notes().end());
    // An armed learn would be used up by a controller message, so finding it still armed shows
    // that none of these was taken for one.
    core.armLearn(7);
    // The list covers other channel messages, system messages, and two bytes below 0x80 that are
    // no status at all.
    for (uint8_t status : {0xA0, 0xA9, 0xC0, 0xCF, 0xF0, 0xF7, 0xF8, 0xFF, 0x7F, 0x00})
        send(status, 74, 127);
    // Comparing bytes covers the whole block without naming its fields.
    EXPECT_EQ(std::memcmp(&before, &params(), sizeof before), 0);
    for (int32_t k = 0; k < NoteList::kNoteCount; ++k) {
        EXPECT_EQ(engine().notes().node(k).pending, notesBefore[k].pending);
        EXPECT_EQ(engine().notes().node(k).note, notesBefore[k].note);
    }
    EXPECT_EQ(core.learnArmed(), 7);
    EXPECT_EQ(store.reads, 0);
    EXPECT_TRUE(target.refreshed.empty());
    EXPECT_TRUE(target.automated.empty());
}

// A parameter has at most one controller after a learn: binding 40 to controller 74 removes it
// from 3 and 9, while 20 keeps parameter 30. The same message also moves the parameter it has just
// bound.
TEST_F(Midi, LearnBindsOneControllerAndMovesTheParameter) {
    int32_t learned[kLearnedCcCount];
    bind(learned, {{3, 40}, {9, 40}, {20, 30}});
    store.store(learned); // the core itself is fresh: nothing bound yet
    core.armLearn(40);
    send(0x90, 60, 100); // notes, bends and pressure leave it armed
    send(0xE0, 0, 64);
    send(0xD0, 3);
    EXPECT_EQ(core.learnArmed(), 40);

    // The stored table is loaded before the new binding is made, otherwise controller 20 would be
    // missing from the result. Channel 2 shows that learning ignores the channel.
    send(0xB2, 74, 127);
    std::vector<int32_t> expected(kLearnedCcCount, -1);
    expected[20] = 30;
    expected[74] = 40;
    EXPECT_EQ(table(), expected);
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(storedTable(), expected);
    EXPECT_EQ(core.learnArmed(), -1);
    const std::vector<Call> moved = {{40, 1.0f}};
    EXPECT_EQ(target.automated, moved);
    // Only the last refresh is compared, because the pitch bend sent earlier refreshed the editor
    // too.
    EXPECT_EQ(target.refreshed.back(), moved.back());

    // Bound from now on, without another write.
    send(0xB0, 74, 0);
    // This message reloads the table as well, and the binding survives because the learn had saved
    // it.
    EXPECT_EQ(target.automated.back(), (Call{40, 0.0f}));
    EXPECT_EQ(store.writes.size(), 1u);
}

TEST_F(Midi, ForgetUnbindsTheControllerThatArrives) {
    int32_t learned[kLearnedCcCount];
    bind(learned, {{20, 30}, {5, 10}});
    store.store(learned);
    // The armed parameter is 10, bound to controller 5, yet the message comes from controller 20.
    // The binding of the arriving controller goes and that of controller 5 stays, so the armed
    // number doesn't choose what is removed.
    core.armForget(10);
    send(0xB0, 20, 99);
    std::vector<int32_t> expected(kLearnedCcCount, -1);
    expected[5] = 10;
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(storedTable(), expected);
    EXPECT_EQ(core.forgetArmed(), -1);
    EXPECT_TRUE(target.automated.empty()) << "now unbound";
}

// The learn binds controller 33 and the forget then unbinds it. Both steps save the table, hence
// two writes, and by the time the value would be passed on nothing is bound.
TEST_F(Midi, LearnAndForgetTogetherLeaveTheControllerUnbound) {
    core.armLearn(12);
    core.armForget(50);
    send(0xB0, 33, 10);
    EXPECT_EQ(table(), std::vector<int32_t>(kLearnedCcCount, -1));
    EXPECT_EQ(store.writes.size(), 2u);
    EXPECT_EQ(core.learnArmed(), -1);
    EXPECT_EQ(core.forgetArmed(), -1);
    EXPECT_TRUE(target.automated.empty());
}

TEST_F(Midi, EveryControllerMessageReloadsTheStoredTable) {
    int32_t restored[kLearnedCcCount];
    bind(restored, {{74, 40}});
    // Sets the table in memory only. With the store still empty, the next message has nothing to
    // load over it.
    core.restoreLearnedCcs(restored); // as from a state chunk
    send(0xB0, 74, 127);
    EXPECT_EQ(target.automated.size(), 1u) << "no stored value: the table holds";

    int32_t other[kLearnedCcCount];
    std::fill(std::begin(other), std::end(other), -1);
    other[74] = 41;
    // Now the store and the memory disagree about controller 74, and the stored 41 wins over the
    // restored 40.
    store.store(other);
    send(0xB0, 74, 127);
    EXPECT_EQ(core.learnedCc(74), 41);
    EXPECT_EQ(target.automated.back().index, 41);

    // A value shorter than the table is ignored; so is one too long to read.
    for (size_t size : {size_t{0}, size_t{4}, kLearnedCcBytes - 1, kLearnedCcReadBytes + 1}) {
        // The bytes are zeros, so a value wrongly accepted would turn entry 74 into 0; its staying
        // at 41 shows that the value was refused.
        store.value.emplace(size, uint8_t{0});
        send(0xB0, 74, 127);
        EXPECT_EQ(core.learnedCc(74), 41) << size;
    }
    // One byte more than the table still reads (the string type's terminator).
    std::vector<uint8_t> longer(kLearnedCcReadBytes, 0);
    // Fills the table's part of the buffer and leaves the extra byte at the end as 0.
    encodeLearnedCcs(other, longer.data());
    // Entries take four bytes, so entry 74 starts at byte 296. Its first byte is the lowest one,
    // and changing it turns 41 into 43.
    longer[4 * 74] = 43;
    store.value = longer;
    send(0xB0, 0x80 | 74, 0x80 | 127); // top bits dropped
    EXPECT_EQ(core.learnedCc(74), 43);
    EXPECT_EQ(target.automated.back(), (Call{43, 1.0f}));
}

// A table from a state chunk or from the store may hold anything: entries
// that name no parameter are unbound, and the host never hears of them.
TEST_F(Midi, EntriesThatNameNoParameterAreUnbound) {
    // Valid parameters run from 0 to 75, so 76 is the first index past the end; the others are far
    // outside or negative without being -1.
    const int32_t hostile[] = {1000, -2, std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<int32_t>::min(), 76};
    // Controllers 10 and 11 hold the two ends of the valid range, so a check that is too strict
    // fails as well. The bad entries go to controllers 20 to 24.
    auto hostileTable = [&](int32_t(&learned)[kLearnedCcCount]) {
        bind(learned, {{10, 0}, {11, 75}, {12, -1}});
        for (int32_t n = 0; n < static_cast<int32_t>(std::size(hostile)); ++n)
            learned[20 + n] = hostile[n];
    };
    // Leaves out 123 and 126, which mean all notes off and are not looked up.
    auto sendEveryController = [&] {
        for (int32_t c = 0; c < kLearnedCcCount; ++c)
            if (c != 123 && c != 126) send(0xB0, static_cast<uint8_t>(c), 64);
    };
    // Tables enter the core by two routes, a direct restore and the reload on a controller
    // message; both must drop the bad entries.
    for (const bool fromStore : {false, true}) {
        int32_t learned[kLearnedCcCount];
        hostileTable(learned);
        target.automated.clear();
        if (fromStore)
            store.store(learned);
        else
            core.restoreLearnedCcs(learned);
        // Taken before any controller is sent, so in the restored pass the entries are already -1
        // through the restore itself, not through a later lookup.
        const std::vector<int32_t> restored = table();
        sendEveryController();

        for (int32_t n = 0; n < static_cast<int32_t>(std::size(hostile)); ++n) {
            EXPECT_EQ(restored[20 + n], -1) << hostile[n] << (fromStore ? " stored" : " restored");
            EXPECT_EQ(core.learnedCc(20 + n), -1) << hostile[n];
        }
        // Controllers are sent in ascending order, so controller 10 reports parameter 0 before
        // controller 11 reports 75. Controller 1 adds nothing here, since the wheel's own
        // parameter isn't automated.
        const std::vector<Call> expected = {{0, 64 / 127.0f}, {75, 64 / 127.0f}};
        EXPECT_EQ(target.automated, expected) << (fromStore ? "stored" : "restored");
        // Otherwise the messages in the next part would reload this table from the store.
        store.value.reset();
    }

    // A learn armed with an index that names no parameter binds nothing.
    for (const int32_t armed : {76, 1000}) {
        target.automated.clear();
        // The learn is used up by the next controller even though it can bind nothing, so it
        // doesn't stay armed for a later one.
        core.armLearn(armed);
        send(0xB0, 30, 64);
        EXPECT_EQ(core.learnedCc(30), -1) << armed;
        EXPECT_EQ(core.learnArmed(), -1) << armed;
        EXPECT_TRUE(target.automated.empty()) << armed;
    }
}

// Re-entrant hosts read the value back inside the automation call: a learned
// controller's value is stored before the host is told, and the editor's
// control follows after.
TEST(CoreNotifications, ALearnedControllerStoresThenAutomatesThenRefreshes) {
    // Logs both kinds of call in one list, which keeps their order relative to each other; two
    // separate lists would lose it.
    struct Log : CoreListener {
        const SynthCore* core = nullptr;
        std::vector<std::string> calls;
        // Reads the parameter back from inside the call, as such a host would, so the log records
        // what was stored at that very moment.
        void parameterAutomated(int32_t index, float value) override {
            calls.push_back("automated " + std::to_string(index) + " " + std::to_string(value) +
                            " stored " + std::to_string(core->parameter(index)));
        }
        void parameterChanged(int32_t index, float value) override {
            calls.push_back("refreshed " + std::to_string(index) + " " + std::to_string(value));
        }
        void gateIndicatorChanged(int32_t) override {}
    };
    MemoryStore store;
    Log log;
    auto core = std::make_unique<SynthCore>(store, log);
    // The core needs the listener to be constructed, so the listener gets its pointer to the core
    // afterwards. It must be set before the first message, because parameterAutomated uses it.
    log.core = core.get();
    int32_t learned[kLearnedCcCount];
    std::fill(std::begin(learned), std::end(learned), -1);
    learned[1] = 40; // the mod wheel, bound to Cutoff as well
    core->restoreLearnedCcs(learned);
    core->processMidi(0xB0, 1, 127, 0);
    // The wheel's own parameter 2 is only refreshed. std::to_string prints six decimals, so 127 /
    // 127 appears as 1.000000.
    const std::vector<std::string> expected = {
        "refreshed 2 1.000000",
        "automated 40 1.000000 stored 1.000000",
        "refreshed 40 1.000000",
    };
    EXPECT_EQ(log.calls, expected);
}

// The host's event list: MIDI events in their order, anything else skipped.
TEST_F(Midi, AnEventListTakesItsMidiEventsInOrder) {
    VstMidiEvent first{}, second{};
    first.type = second.type = kVstMidiType;
    first.deltaFrames = 4;
    first.midiData[0] = static_cast<char>(0x90);
    first.midiData[1] = 60;
    first.midiData[2] = 100;
    second.deltaFrames = 9;
    second.midiData[0] = static_cast<char>(0x91);
    second.midiData[1] = 67;
    second.midiData[2] = 90;
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    // Apart from its type this is a valid note on, with note 72 to make it recognisable. It would
    // be queued if the type weren't checked.
    VstMidiEvent wrongType = first;
    wrongType.type = kVstSysExType;
    wrongType.midiData[1] = 72;

    // VstEvents declares two pointers and really holds numEvents of them.
    VstEvent* const entries[] = {reinterpret_cast<VstEvent*>(&first), nullptr, &sysex,
                                 reinterpret_cast<VstEvent*>(&wrongType),
                                 reinterpret_cast<VstEvent*>(&second)};
    // Counts the bytes up to the pointer array plus the five pointers. The vector then rounds up
    // to whole aligned units, which gives the list storage that is both large enough and suitably
    // aligned: 56 bytes in units of 16 become (56 + 15) / 16 = 4 units.
    constexpr size_t kBytes = offsetof(VstEvents, events) + sizeof entries;
    std::vector<std::max_align_t> storage((kBytes + sizeof(std::max_align_t) - 1) /
                                          sizeof(std::max_align_t));
    VstEvents* const list = reinterpret_cast<VstEvents*>(storage.data());
    // The count includes the null and the SysEx entries; processEvents has to step over them
    // without stopping early.
    list->numEvents = static_cast<int32_t>(std::size(entries));
    std::memcpy(list->events, entries, sizeof entries);
    core.processEvents(*list);

    // Queued events follow the head in the order they were sent, so the two notes must be
    // neighbours although three skipped entries lay between them in the list.
    const NoteNode& a = *engine().notes().head().next;
    const NoteNode& b = *a.next;
    EXPECT_TRUE(a.pending && b.pending);
    EXPECT_EQ(a.note, 60);
    EXPECT_EQ(a.deltaFrames, 4);
    EXPECT_EQ(b.note, 67);
    EXPECT_EQ(b.velocity, 90);
    EXPECT_EQ(b.deltaFrames, 9);
    EXPECT_FALSE(b.next->pending) << "nothing else was queued";
}

TEST_F(Midi, TheStateChunkValuesAreTheCurrentBlockAndTheTable) {
    core.applyParameter(param::cutoff, 0.25f);
    core.applyParameter(param::lfo_sync, 1.0f);
    int32_t learned[kLearnedCcCount];
    // Uses the last controller, 127, and the last parameter, 75, so a copy that stops short would
    // show.
    bind(learned, {{7, 40}, {127, 75}});
    core.restoreLearnedCcs(learned);

    StateChunk chunk{};
    // Fills in the parameters and the learned controllers from the running core; the values set
    // above have to appear without a block being rendered first.
    core.storeValues(chunk);
    // Compares with what parameter() reports, so the chunk holds the same normalized values that
    // the host reads.
    for (int32_t index = 0; index < kStateChunkParameters; ++index)
        EXPECT_EQ(chunk.parameters[index], core.parameter(index)) << index;
    EXPECT_EQ(chunk.parameters[param::cutoff], 0.25f);
    EXPECT_EQ(chunk.parameters[param::lfo_sync], 1.0f);
    EXPECT_EQ(chunk.parameters[param::pitch_bend], 0.5f) << "the wheel at rest";
    EXPECT_EQ(std::vector<int32_t>(std::begin(chunk.learnedCcs), std::end(chunk.learnedCcs)),
              std::vector<int32_t>(std::begin(learned), std::end(learned)));
}

} // namespace
