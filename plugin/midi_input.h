// MIDI input: note events into the current engine's note list, pitch bend, mod
// wheel and channel pressure straight into the current parameter block, all
// notes off, and the controllers bound to parameters by MIDI learn. The learned
// table is shared per user through a store (the registry on Windows) that is
// read at every controller message and written when a learn or forget
// completes.
#pragma once

#include "engine/synth_engine.h"
#include "params/parameter_block.h"
#include "plugin/state_chunk.h"

#include <cstddef>
#include <cstdint>

// The stored table: entry n as a little-endian int32 at bytes 4n..4n+3.
inline constexpr size_t kLearnedCcBytes = kLearnedCcCount * 4;
// A read accepts one byte more than the table, so a longer value fails to read.
inline constexpr size_t kLearnedCcReadBytes = kLearnedCcBytes + 1;

// Where the learned table is kept between instances and sessions.
class LearnedCcStore {
public:
    virtual ~LearnedCcStore() = default;
    // Reads the stored value into buffer (kLearnedCcReadBytes); size receives its
    // length. False when there is no value or it does not fit.
    virtual bool read(uint8_t* buffer, size_t& size) = 0;
    // Writes the kLearnedCcBytes bytes of data; answers the store's result code.
    virtual long write(const uint8_t* data) = 0;
};

// What a learned controller reaches beyond the parameter block.
class MidiTarget {
public:
    virtual ~MidiTarget() = default;
    // Applies the value to the current block and tells the host (automation).
    virtual void setParameterAutomated(int32_t index, float value) = 0;
    // Refreshes the editor's control of the parameter.
    virtual void parameterChanged(int32_t index, float value) = 0;
};

// The plug-in members MIDI input works on.
struct MidiMembers {
    SynthEngine& engine;    // current engine
    ParameterBlock& params; // current block
    int32_t (&learnedCcs)[kLearnedCcCount];
    int32_t& learnArmedParam;  // -1: not armed; set from the editor's thread
    int32_t& forgetArmedParam; // -1: not armed; set from the editor's thread
    LearnedCcStore& store;
    MidiTarget& target;
};

// Audio thread, under the render lock: one MIDI message. The channel is
// ignored; data bytes keep their low seven bits; kinds other than note off
// and on, controller, pitch bend and channel pressure change nothing.
void handleMidiMessage(MidiMembers& members, uint8_t status, uint8_t data1, uint8_t data2,
                       int32_t deltaFrames);

// Any thread: a single store each.
void armLearn(int32_t& learnArmedParam, int32_t index);
void armForget(int32_t& forgetArmedParam, int32_t index);

// The table's stored form. Decoding takes a value of at least kLearnedCcBytes
// bytes (its first kLearnedCcBytes) and ignores a shorter one (false).
void encodeLearnedCcs(const int32_t (&table)[kLearnedCcCount], uint8_t* data);
bool decodeLearnedCcs(const uint8_t* data, size_t size, int32_t (&table)[kLearnedCcCount]);

// Reloads the table from the store; unchanged when the store has no usable value.
void loadLearnedCcs(LearnedCcStore& store, int32_t (&table)[kLearnedCcCount]);
long saveLearnedCcs(LearnedCcStore& store, const int32_t (&table)[kLearnedCcCount]);
