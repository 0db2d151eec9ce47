/*
 * Checks how queued key events become the one sounding note, and when. Some tests drive the whole
 * engine through EngineHarness, either sample by sample with processNotesAt or block by block with
 * render; others drive a bare NoteList and read back its nodes and what it told a listener. In
 * both, an event is first queued as a pending node with a frame offset, and it changes the held
 * keys and the head, the sounding note, only when processing reaches that offset. The scenario
 * tests are tables of cases, each run on fresh objects, so state carries over between the steps of
 * a case but not between cases.
 */
#include "engine_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include <string>
#include <vector>

namespace {

// Continue and Release both mean that neither envelope was restarted; Release also requires that
// the head is no longer held. A key that is pressed but ignored, with the voice already let go,
// therefore counts as Release too.
enum class Voice { Restart, Continue, Release };

struct Step {
    int32_t note;
    bool on;
    // Not always the key of this step: in Lowest mode, pressing E4 over a held C4 leaves C4 here.
    // After the last release it stays on the released note, with headHeld false.
    int32_t headNote; // the sounding note afterwards
    bool headHeld;
    Voice envelopes; // what the step did to the envelopes
};

struct ModeCase {
    const char* name;
    int32_t kbMode; // 0 Last, 1 Lowest, 2 Highest, 3 Single
    int32_t gate;   // 0 Legato, 1 On, 2 Retrigger
    std::vector<Step> steps;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name in its
// messages; without it the struct would show up as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyboardModes : public testing::TestWithParam<ModeCase> {};

// MIDI note numbers. The expected strings of the timing table further down spell them out as
// digits, so 60 there is C4, 62 is D4 and 64 is E4.
constexpr int32_t C4 = 60, D4 = 62, E4 = 64, G4 = 67, A4 = 69;

TEST_P(KeyboardModes, Scenario) {
    const ModeCase& c = GetParam();
    EngineHarness h;
    h.params.kb_mode = c.kbMode;
    h.params.gate = c.gate;
    SynthEngine& e = *h.engine;
    // All steps of a case act on one engine, so each expectation depends on the keys that the
    // earlier steps left down. Adding or removing a step changes what the later ones should see.
    for (size_t k = 0; k < c.steps.size(); ++k) {
        const Step& s = c.steps[k];
        // Mark both envelopes as sustaining mid-way, to see what the step does.
        for (Envelope* env : {&e.envelopes.filter, &e.envelopes.volume}) {
            // Both values differ from those of a restart, stage 0 and time 0, and they are written
            // again before each step. A restart left over from the step before can thus not be
            // mistaken for a new one.
            env->stage = 1;
            env->elapsedTime = 0.5f;
        }
        if (s.on)
            h.noteOn(s.note, 3);
        else
            h.noteOff(s.note, 3);
        // The event is queued for sample 3, so the walk first passes a sample where it is not yet
        // due. The expectations are read only after the call for sample 3.
        e.processNotesAt(2);
        e.processNotesAt(3);
        SCOPED_TRACE("step " + std::to_string(k));
        EXPECT_EQ(e.notes().head().note, s.headNote);
        EXPECT_EQ(e.notes().head().held, s.headHeld);
        for (Envelope* env : {&e.envelopes.filter, &e.envelopes.volume}) {
            // Both conditions must hold to count as a restart, and the check below works in both
            // directions: a restart in a Continue or Release step fails just as a missing one does
            // in a Restart step.
            const bool restarted = env->stage == 0 && env->elapsedTime == 0.0f;
            EXPECT_EQ(restarted, s.envelopes == Voice::Restart);
        }
        if (s.envelopes == Voice::Release) {
            EXPECT_FALSE(e.notes().head().held);
        }
    }
}

using V = Voice;
// Each row is note, on or off, expected head, expected held, expected envelopes. In LowestLegato,
// E4 over C4 changes nothing, letting go of C4 hands the voice to E4, D4 takes it because 62 is
// below 64, and its release gives it back to E4, all without a restart. In LowestRetrigger a
// change of head restarts the envelopes, but G4 over E4 does not, as the head stays. In
// SingleLegato, E4 does not take over when C4 is released, and G4 stays mute while E4 is down; D4
// sounds once all keys are up.
INSTANTIATE_TEST_SUITE_P(Cases, KeyboardModes,
                         testing::Values(ModeCase{"LastLegato",
                                                  0,
                                                  0,
                                                  {{C4, true, C4, true, V::Restart},
                                                   {E4, true, E4, true, V::Continue},
                                                   {E4, false, C4, true, V::Continue},
                                                   {C4, false, C4, false, V::Release},
                                                   {D4, true, D4, true, V::Restart}}},
                                         ModeCase{"LastRetrigger",
                                                  0,
                                                  2,
                                                  {{C4, true, C4, true, V::Restart},
                                                   {E4, true, E4, true, V::Restart},
                                                   {E4, false, C4, true, V::Restart},
                                                   {C4, false, C4, false, V::Release}}},
                                         ModeCase{"LastGateOn",
                                                  0,
                                                  1,
                                                  {{C4, true, C4, true, V::Restart},
                                                   {E4, true, E4, true, V::Continue},
                                                   {E4, false, C4, true, V::Continue}}},
                                         ModeCase{"LowestLegato",
                                                  1,
                                                  0,
                                                  {{C4, true, C4, true, V::Restart},
                                                   {E4, true, C4, true, V::Continue},
                                                   {C4, false, E4, true, V::Continue},
                                                   {D4, true, D4, true, V::Continue},
                                                   {D4, false, E4, true, V::Continue},
                                                   {E4, false, E4, false, V::Release}}},
                                         ModeCase{"LowestRetrigger",
                                                  1,
                                                  2,
                                                  {{E4, true, E4, true, V::Restart},
                                                   {G4, true, E4, true, V::Continue},
                                                   {C4, true, C4, true, V::Restart},
                                                   {C4, false, E4, true, V::Restart}}},
                                         ModeCase{"HighestLegato",
                                                  2,
                                                  0,
                                                  {{E4, true, E4, true, V::Restart},
                                                   {C4, true, E4, true, V::Continue},
                                                   {D4, true, E4, true, V::Continue},
                                                   {E4, false, D4, true, V::Continue},
                                                   {G4, true, G4, true, V::Continue}}},
                                         ModeCase{"SingleLegato",
                                                  3,
                                                  0,
                                                  {{C4, true, C4, true, V::Restart},
                                                   {E4, true, C4, true, V::Continue},
                                                   {C4, false, C4, false, V::Release},
                                                   {G4, true, C4, false, V::Release},
                                                   {E4, false, C4, false, V::Release},
                                                   {G4, false, C4, false, V::Release},
                                                   {D4, true, D4, true, V::Restart}}},
                                         ModeCase{"SingleRetrigger",
                                                  3,
                                                  2,
                                                  {{C4, true, C4, true, V::Restart},
                                                   {E4, true, C4, true, V::Continue},
                                                   {C4, false, C4, false, V::Release}}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LfoCase {
    const char* name;
    int32_t lfoSync; // 0 Free, 1 Gate, 2 KB, 3 Sync
    int32_t kbMode;
    int32_t gate;
    // Expected for E4 pressed while C4 is down. It asks about the LFO phase alone, not about
    // whether E4 takes over the voice.
    bool secondKeyResets; // a second key while the first is held
};

void PrintTo(const LfoCase& c, std::ostream* os) {
    *os << c.name;
}

class LfoKeyReset : public testing::TestWithParam<LfoCase> {};

TEST_P(LfoKeyReset, OnNoteOn) {
    const LfoCase& c = GetParam();
    EngineHarness h;
    h.params.lfo_sync = c.lfoSync;
    h.params.kb_mode = c.kbMode;
    h.params.gate = c.gate;
    SynthEngine& e = *h.engine;
    // Only Gate and KB react to keys; in Free and Sync even the first key must leave the phase
    // alone.
    const bool keyMode = c.lfoSync == 1 || c.lfoSync == 2;

    // 0.25 is a marker that differs from the reset phase of 0.5. Both are exact in binary, so the
    // comparisons need no tolerance.
    e.lfo.phase = 0.25;
    h.noteOn(C4);
    e.processNotesAt(0);
    EXPECT_EQ(e.lfo.phase, keyMode ? 0.5 : 0.25) << "first key";

    // Set again because the first key may have left 0.5 here, which would pass for a reset by the
    // second key.
    e.lfo.phase = 0.25;
    h.noteOn(E4);
    e.processNotesAt(0);
    EXPECT_EQ(e.lfo.phase, c.secondKeyResets ? 0.5 : 0.25) << "second key";

    // Both releases are handled by a single call, so this checks their combined effect on the
    // phase.
    e.lfo.phase = 0.25;
    h.noteOff(E4);
    h.noteOff(C4);
    e.processNotesAt(0);
    EXPECT_EQ(e.lfo.phase, 0.25) << "note-offs never reset";
}

// In Gate mode the second key resets only with Retrigger; in KB mode it resets even with Legato.
// The Lowest and Single rows show that the reset does not depend on winning the voice: E4 over a
// held C4 leaves C4 sounding, as the keyboard scenarios check, and still resets the phase.
INSTANTIATE_TEST_SUITE_P(Cases, LfoKeyReset,
                         testing::Values(LfoCase{"Free", 0, 0, 0, false},
                                         LfoCase{"Sync", 3, 0, 2, false},
                                         LfoCase{"GateLegato", 1, 0, 0, false},
                                         LfoCase{"GateRetrigger", 1, 0, 2, true},
                                         LfoCase{"GateRetriggerSingle", 1, 3, 2, true},
                                         LfoCase{"KeyboardLast", 2, 0, 0, true},
                                         LfoCase{"KeyboardLowest", 2, 1, 0, true},
                                         LfoCase{"KeyboardSingle", 2, 3, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the list tells the rest of the voice, in order: 'P' a key pressed
// while the sounding key was held ('p' while it was not), 'L' the voice moved
// legato ('F' from no key held).
struct RecordingListener final : NoteListener {
    // Callbacks append in call order, so one comparison checks which came, how often and in what
    // order. Tests that look at a later call clear it first.
    std::string told;
    void keyPressed(bool soundingKeyHeld) override { told += soundingKeyHeld ? 'P' : 'p'; }
    void voiceMoved(bool legato) override { told += legato ? 'L' : 'F'; }
};

TEST(NoteList, QueueTakesTheFirstFreeNodeAfterTheHeadAndAFullListOverwritesTheHead) {
    NoteList list;
    RecordingListener listener;
    // A new list has its head at node 0, so this event goes to node 1, which becomes the head once
    // processed.
    list.queue(0, C4, 100);
    list.processAt(0, KeyboardMode::Last, listener);
    ASSERT_EQ(list.headIndex(), 1);
    ASSERT_TRUE(list.node(1).held);
    EXPECT_EQ(listener.told, "pF");

    const NoteNode& node = list.queue(7, E4, 90);
    EXPECT_EQ(&node, &list.node(2));
    // Queuing only records the event: the node is pending, and held stays false until processing
    // reaches its offset.
    EXPECT_TRUE(node.pending);
    EXPECT_FALSE(node.held);
    EXPECT_EQ(node.deltaFrames, 7);
    EXPECT_EQ(node.velocity, 90);
    // Fill the remaining 62 free nodes; the next event lands in the head.
    for (int32_t k = 0; k < 62; ++k)
        EXPECT_NE(&list.queue(100, 70, 1), &list.head());
    // The list has 64 nodes: the head at 1, E4 in 2, and the 62 just filled, 3 to 63 and then 0.
    // With none free, this event replaces the sounding note in the head, which stops being held
    // before the event is even processed.
    EXPECT_EQ(&list.queue(5, D4, 0), &list.head());
    EXPECT_TRUE(list.head().pending);
    EXPECT_FALSE(list.head().held);
    EXPECT_EQ(list.head().note, D4);
}

TEST(NoteList, AllNotesOffKeepsTheHeadSoTheNoteReleasesAtItsPitch) {
    NoteList list;
    RecordingListener listener;
    list.queue(0, C4, 100);
    list.queue(0, E4, 100);
    list.processAt(0, KeyboardMode::Last, listener);
    list.queue(5, G4, 100); // pending, then dropped
    // Kept to compare addresses: the same node must stay the head, not merely one with the same
    // note.
    const NoteNode* head = &list.head();
    list.allNotesOff();
    EXPECT_EQ(&list.head(), head);
    EXPECT_EQ(head->note, E4);
    for (const NoteNode& n : list) {
        EXPECT_FALSE(n.pending);
        EXPECT_FALSE(n.held);
        EXPECT_EQ(n.deltaFrames, 0);
    }
    listener.told.clear();
    // Frame 5 is where the dropped G4 would have acted. An empty string means that no press was
    // reported and the voice did not move.
    list.processAt(5, KeyboardMode::Last, listener);
    EXPECT_EQ(&list.head(), head);
    EXPECT_EQ(listener.told, "");
}

TEST(NoteList, EventsApplyInRingOrderFromTheHead) {
    NoteList list;
    RecordingListener listener;
    // Head at node 0. A note-on for C4 lands in node 1 and its note-off in
    // node 2: ring order applies the note-on first, so the key ends up released.
    list.queue(4, C4, 100);
    list.queue(4, C4, 0);
    list.processAt(4, KeyboardMode::Last, listener);
    EXPECT_EQ(&list.head(), &list.node(1));
    EXPECT_FALSE(list.head().held);
    // One press and one move from no held key; the release that follows in the same call is not
    // reported to the listener.
    EXPECT_EQ(listener.told, "pF");

    // The other way round the off comes first and the key stays down: with
    // nodes 2.. free again the off lands in node 2 and the on in node 3.
    list.queue(8, E4, 0);
    // Node 2 is still pending with the note-off, so this takes the next free one, node 3.
    list.queue(8, E4, 100);
    listener.told.clear();
    list.processAt(8, KeyboardMode::Last, listener);
    EXPECT_EQ(&list.head(), &list.node(3));
    EXPECT_TRUE(list.head().held);
    EXPECT_EQ(listener.told, "pF");
}

// The list driven as the engine drives it, sample by sample: each event must
// act at the sample its offset names, however the walks before it went.
struct ListOp {
    // Copy uses neither field. A Walk counts its samples from 0 like a new block and does not
    // shift pending offsets itself; that takes a Shift before it.
    enum Kind { Queue, Limit, Shift, Walk, Copy } kind;
    int32_t a = 0;    // Queue: offset; Limit: last; Shift: frames; Walk: samples
    int32_t note = 0; // Queue: the key, pressed
};

struct TimingCase {
    const char* name;
    std::vector<ListOp> ops;
    // Samples count from the start of the Walk in which the event acted, not from the start of the
    // case.
    const char* applied; // "note@sample" of each event, as they acted
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class NoteTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(NoteTiming, EachEventActsAtItsSample) {
    NoteList lists[2];
    NoteList* list = &lists[0];
    RecordingListener listener;
    std::string applied;
    for (const ListOp& op : GetParam().ops) {
        switch (op.kind) {
        case ListOp::Queue:
            list->queue(op.a, op.note, 100);
            break;
        case ListOp::Limit:
            list->limitPending(op.a);
            break;
        case ListOp::Shift:
            list->shiftPending(op.a);
            break;
        case ListOp::Copy:
            // The rest of the case runs on the copy, so pending events must have come along to act
            // at all. There is only one spare list: a second Copy in a case would copy it onto
            // itself.
            lists[1].copyFrom(*list);
            list = &lists[1];
            break;
        case ListOp::Walk:
            for (int32_t index = 0; index < op.a; ++index) {
                // Events are detected from outside: a node that was pending before the call and is
                // not afterwards has just acted at this sample.
                bool wasPending[NoteList::kNoteCount];
                for (int32_t k = 0; k < NoteList::kNoteCount; ++k)
                    wasPending[k] = list->node(k).pending;
                list->processUpTo(index, KeyboardMode::Last, listener);
                // Events that act at the same sample are listed by node index, which need not be
                // the order in which they were applied.
                for (int32_t k = 0; k < NoteList::kNoteCount; ++k) {
                    if (!wasPending[k] || list->node(k).pending) continue;
                    if (!applied.empty()) applied += ' ';
                    applied += std::to_string(list->node(k).note);
                    applied += '@';
                    applied += std::to_string(index);
                }
            }
            break;
        }
    }
    EXPECT_EQ(applied, GetParam().applied);
}

using L = ListOp;
// In NotReachedActsAtTheNextBlocksStart the walk covers samples 0 to 4, so C4 at 9 is left over;
// the shift by 10 puts it before the next block, where it acts at sample 0, ahead of E4 at 3. In
// LaterBlocksCountFromTheirStart, 600 less 512 leaves 88. In ACopiedListKeepsItsPendingEvents, C4
// acts at 3 in the first list, and D4 moves over with the copy and acts at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteTiming,
    testing::Values(
        TimingCase{"OutOfOrderOffsets",
                   {{L::Queue, 7, E4}, {L::Queue, 2, D4}, {L::Walk, 10}},
                   "62@2 64@7"},
        TimingCase{
            "EqualOffsets", {{L::Queue, 5, C4}, {L::Queue, 5, E4}, {L::Walk, 8}}, "60@5 64@5"},
        TimingCase{"QueuedAfterAWalkFoundNothing",
                   {{L::Queue, 2, C4}, {L::Walk, 4}, {L::Walk, 4}, {L::Queue, 6, D4}, {L::Walk, 8}},
                   "60@2 62@6"},
        TimingCase{"PastTheBlockActsAtItsLastSample",
                   {{L::Queue, 40, C4}, {L::Limit, 31}, {L::Walk, 32}},
                   "60@31"},
        TimingCase{"NotReachedActsAtTheNextBlocksStart",
                   {{L::Queue, 9, C4},
                    {L::Limit, 9},
                    {L::Walk, 5},
                    {L::Shift, 10},
                    {L::Queue, 3, E4},
                    {L::Limit, 9},
                    {L::Walk, 10}},
                   "60@0 64@3"},
        TimingCase{"LaterBlocksCountFromTheirStart",
                   {{L::Queue, 600, C4}, {L::Shift, 512}, {L::Walk, 100}},
                   "60@88"},
        TimingCase{"ACopiedListKeepsItsPendingEvents",
                   {{L::Queue, 3, C4}, {L::Queue, 7, D4}, {L::Walk, 5}, {L::Copy}, {L::Walk, 10}},
                   "60@3 62@7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteList, AnEventPastTheBlockActsAtItsLastFrame) {
    EngineHarness h;
    // Offset 40 lies 9 frames past the end of the 32-frame block rendered next.
    h.noteOn(C4, 40);
    h.render(32);
    EXPECT_TRUE(h.engine->notes().head().held);
    EXPECT_EQ(h.display.gateLed, 10);
    // Applied at frame 31, the block's last: the attack starts there, and the
    // frames before it are silent.
    for (int32_t i = 0; i <= 31; ++i)
        ASSERT_EQ(h.left[i], 0.0f) << i;
    h.render(64);
    // h.left collects the frames of all renders, so index 35 falls in the second block, 4 frames
    // after the attack began.
    EXPECT_NE(h.left[31 + 4], 0.0f);
}

// Offsets a host should not send: before the block, at or past its end.
const int32_t kStrayOffsets[] = {-1, 512, 522, 4095, INT32_MAX, INT32_MIN};

// A block of 512 with the release short: the note's frames, at 100 ms after
// the note-off's block, are silent; a note-on at a stray offset is heard.
TEST(NoteList, EventsAtStrayOffsetsStillAct) {
    // 44100 is the engine's own rate; at 48000 the output is resampled, so the offsets must also
    // hold up when host and engine frames differ.
    for (int32_t rate : {44100, 48000}) {
        for (int32_t offset : kStrayOffsets) {
            EngineHarness h(rate);
            h.params.noise_on = 1;
            h.params.release_on = 1;
            h.setKnob(&ParameterBlock::volume_release, &ParameterBlock::volume_release_smoothed,
                      0.0f);
            h.noteOn(A4, offset);
            // The first block takes in the event wherever its offset lands, even on the last
            // frame; the second gives the note time to be heard before its last sample is checked.
            h.render(512);
            h.render(512);
            EXPECT_NE(h.left.back(), 0.0f) << rate << " note-on at " << offset;
            h.noteOff(A4, offset);
            h.render(512);
            // Counted from the end of the note-off's block: 4410 frames at 44100 Hz, 4800 at
            // 48000. The loop then renders until at least 512 frames lie beyond that point, so the
            // silence check never runs on an empty range.
            const size_t released = h.left.size() + static_cast<size_t>(rate / 10);
            while (h.left.size() < released + 512)
                h.render(512);
            EXPECT_FALSE(h.engine->notes().head().held) << rate << " note-off at " << offset;
            EXPECT_TRUE(std::all_of(h.left.begin() + static_cast<std::ptrdiff_t>(released),
                                    h.left.end(), [](float x) { return x == 0.0f; }))
                << rate << " note-off at " << offset;
        }
    }
}

// More events in one block than the list has nodes: every note-off still
// releases its key, and the keys the burst leaves held are the ones held.
TEST(NoteList, BurstsLongerThanTheListEndAsTheyShould) {
    struct Burst {
        const char* name;
        int32_t pairs;
        bool onsFirst; // all note-ons, then all note-offs; else pair by pair
        bool lastHeld; // the burst ends with one more note-on of C4
    };
    // 33 pairs make 66 events, just over the 64 nodes of the list; the larger bursts overrun it
    // many times.
    const Burst bursts[] = {
        {"33 pairs", 33, false, false},
        {"100 pairs", 100, false, false},
        {"1000 pairs", 1000, false, false},
        {"1000 ons then offs", 1000, true, false},
        {"100 pairs then a held C4", 100, false, true},
        {"1000 ons, offs, then a held C4", 1000, true, true},
    };
    for (const Burst& b : bursts) {
        EngineHarness h;
        h.params.noise_on = 1;
        h.params.release_on = 1;
        h.setKnob(&ParameterBlock::volume_release, &ParameterBlock::volume_release_smoothed, 0.0f);
        // Offsets rise through the block as a host sends them.
        int32_t frame = 0;
        // Spreads the events evenly over the 4096 frames. The divisor leaves a slot for the
        // optional last note-on: with 33 pairs the offsets run 0, 61, 122 and so on, and event 66
        // lands at 66 * 4096 / 67 = 4034, still inside the block.
        const auto next = [&frame, &b] { return frame++ * 4096 / (2 * b.pairs + 1); };
        // Keys 30 to 99, repeating after 70, so long bursts press the same key many times. C4 is
        // among them and must still end up held when it comes last.
        const auto noteOf = [](int32_t k) { return 30 + k % 70; };
        for (int32_t k = 0; k < b.pairs && !b.onsFirst; ++k) {
            // Taken before the note-off asks for its own, so that the press gets the earlier
            // offset.
            const int32_t at = next();
            h.noteOn(noteOf(k), at);
            h.noteOff(noteOf(k), next());
        }
        for (int32_t k = 0; k < b.pairs && b.onsFirst; ++k)
            h.noteOn(noteOf(k), next());
        for (int32_t k = 0; k < b.pairs && b.onsFirst; ++k)
            h.noteOff(noteOf(k), next());
        if (b.lastHeld) h.noteOn(C4, next());
        h.render(4096);
        // Four more blocks without events let the released notes fade out before the last sample
        // is read.
        for (int32_t block = 0; block < 4; ++block)
            h.render(4096);
        EXPECT_EQ(h.engine->notes().head().held, b.lastHeld) << b.name;
        if (b.lastHeld) {
            EXPECT_EQ(h.engine->notes().head().note, C4) << b.name;
        }
        // Counts all nodes, not just the head: a key left held elsewhere in the list would be
        // missed by the check above.
        int32_t held = 0;
        for (const NoteNode& n : h.engine->notes())
            held += n.held;
        EXPECT_EQ(held, b.lastHeld ? 1 : 0) << b.name;
        EXPECT_EQ(h.left.back() != 0.0f, b.lastHeld) << b.name;
    }
}

// A panic of note-offs with nothing held changes nothing.
TEST(NoteList, APanicOfNoteOffsLeavesSilence) {
    EngineHarness h;
    h.params.noise_on = 1;
    // Sends each of the 128 keys 16 times, at frames 0 to 2047, all within the one block rendered
    // below.
    for (int32_t k = 0; k < 2048; ++k)
        h.noteOff(k % 128, k);
    h.render(4096);
    EXPECT_FALSE(h.engine->notes().head().held);
    EXPECT_TRUE(std::all_of(h.left.begin(), h.left.end(), [](float x) { return x == 0.0f; }));
}

} // namespace
