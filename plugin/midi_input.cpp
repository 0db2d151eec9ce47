/*
 * Turns one MIDI message into queued notes, parameter block writes or a change of a learned
 * parameter. handleMidiMessage masks the bytes and picks the path by kind; a controller goes
 * through the learned table, which is reloaded from the store before an armed learn or forget
 * edits it and saves it back.
 */
#include "plugin/midi_input.h"

#include "params/whole_field.h"

namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kChannelPressure = 0xD0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kDataBits = 0x7F;

constexpr int32_t kModWheelController = 1;
constexpr int32_t kAllSoundOffController = 123;
constexpr int32_t kAllNotesOffController = 126;
constexpr int32_t kPitchBendParameter = 1;
constexpr int32_t kModWheelParameter = 2;

// Note number 0 is all notes off.
constexpr int32_t kAllNotesOffNote = 0;

constexpr float kDataMax = 127.0f;
constexpr float kBendSteps = 128.0f;

// A note off arrives with velocity 0, so a note on with velocity 0 queues the same event. Note 0
// also calls allNotesOff, even when it came from a key.
void noteEvent(MidiMembers& members, int32_t note, int32_t velocity, int32_t deltaFrames) {
    members.engine.queueNote(deltaFrames, note, velocity);
    if (note == kAllNotesOffNote) members.engine.allNotesOff();
}

void controller(MidiMembers& members, int32_t number, int32_t value) {
    const float normalized = static_cast<float>(value) / kDataMax;
    if (number == kModWheelController) {
        storeWhole(members.params.mod_wheel, normalized);
        members.target.parameterChanged(kModWheelParameter, normalized);
    }

    int32_t(&table)[kLearnedCcCount] = members.learnedCcs;
    // The reload comes before the edits because a save writes the whole table: editing an older
    // copy would undo what another instance has learned since.
    loadLearnedCcs(members.store, table);

    const int32_t learn = loadWhole(members.learnArmedParam);
    if (learn >= 0) {
        // A parameter is bound to one controller only.
        for (int32_t& entry : table)
            if (entry == learn) entry = -1;
        table[number] = learn;
        storeWhole(members.learnArmedParam, -1);
        saveLearnedCcs(members.store, table);
    }
    // With both armed, one message binds the controller and then unbinds it, leaving -1.
    if (loadWhole(members.forgetArmedParam) >= 0) {
        // Forget unbinds the controller that arrives, whatever it was bound to.
        table[number] = -1;
        storeWhole(members.forgetArmedParam, -1);
        saveLearnedCcs(members.store, table);
    }

    // Read after the edits, so the message that completes a learn already moves its parameter, and
    // one that completes a forget moves none.
    const int32_t bound = table[number];
    if (bound >= 0) {
        members.target.setParameterAutomated(bound, normalized);
        members.target.parameterChanged(bound, normalized);
    }
}

} // namespace

void handleMidiMessage(MidiMembers& members, uint8_t status, uint8_t data1, uint8_t data2,
                       int32_t deltaFrames) {
    const int32_t first = data1 & kDataBits;
    const int32_t second = data2 & kDataBits;
    switch (status & 0xF0) {
    case kNoteOff:
        noteEvent(members, first, 0, deltaFrames);
        break;
    case kNoteOn:
        noteEvent(members, first, second, deltaFrames);
        break;
    case kController:
        // Numbers 123 and 126 become note 0 and bypass the table, so neither can be learned.
        if (first == kAllSoundOffController || first == kAllNotesOffController)
            noteEvent(members, kAllNotesOffNote, 0, deltaFrames);
        else
            controller(members, first, second);
        break;
    case kPitchBend: {
        // The first byte adds a fraction of a step to the second: 0 and 64 give 64 / 128 = 0.5,
        // the middle; 127 and 127 give (1 + 127) / 128 = 1.
        const float bend =
            (static_cast<float>(first) / kDataMax + static_cast<float>(second)) / kBendSteps;
        storeWhole(members.params.pitch_bend, bend);
        members.target.parameterChanged(kPitchBendParameter, bend);
        break;
    }
    case kChannelPressure:
        storeWhole(members.params.channel_pressure, static_cast<float>(first) / kDataMax);
        break;
    default:
        break;
    }
}

void armLearn(int32_t& learnArmedParam, int32_t index) {
    storeWhole(learnArmedParam, index);
}

void armForget(int32_t& forgetArmedParam, int32_t index) {
    storeWhole(forgetArmedParam, index);
}

void encodeLearnedCcs(const int32_t (&table)[kLearnedCcCount], uint8_t* data) {
    for (int32_t n = 0; n < kLearnedCcCount; ++n) {
        // Unsigned, so the shifts work on plain bits: 75 is stored as 4B 00 00 00, -1 as four FF
        // bytes.
        const uint32_t entry = static_cast<uint32_t>(table[n]);
        for (int32_t byte = 0; byte < 4; ++byte)
            data[4 * n + byte] = static_cast<uint8_t>(entry >> (8 * byte));
    }
}

bool decodeLearnedCcs(const uint8_t* data, size_t size, int32_t (&table)[kLearnedCcCount]) {
    // A shorter value was never written by this instrument; its missing
    // entries would be undefined, so it is ignored whole.
    if (size < kLearnedCcBytes) return false;
    for (int32_t n = 0; n < kLearnedCcCount; ++n) {
        uint32_t entry = 0;
        for (int32_t byte = 0; byte < 4; ++byte)
            entry |= static_cast<uint32_t>(data[4 * n + byte]) << (8 * byte);
        table[n] = static_cast<int32_t>(entry);
    }
    return true;
}

void loadLearnedCcs(LearnedCcStore& store, int32_t (&table)[kLearnedCcCount]) {
    uint8_t buffer[kLearnedCcReadBytes];
    size_t size = 0;
    // The decoder's answer can be dropped, since it checks the size before touching the table.
    if (store.read(buffer, size)) decodeLearnedCcs(buffer, size, table);
}

long saveLearnedCcs(LearnedCcStore& store, const int32_t (&table)[kLearnedCcCount]) {
    uint8_t data[kLearnedCcBytes];
    encodeLearnedCcs(table, data);
    return store.write(data);
}
