// The controllers bound to parameters by MIDI learn: a parameter index per
// controller number (-1 none), and the learn or forget the editor has armed
// for the next controller message. The table lives in a LearnedCcStore as
// well; every controller message reloads it from there first.
#pragma once

#include "params/whole_field.h"
#include "plugin/learned_cc_store.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The table's stored form. Decoding takes a value of at least kLearnedCcBytes
// bytes (its first kLearnedCcBytes) and ignores a shorter one (false).
void encodeLearnedCcs(const int32_t (&table)[kLearnedCcCount], uint8_t* data);
bool decodeLearnedCcs(const uint8_t* data, size_t size, int32_t (&table)[kLearnedCcCount]);

class LearnedControllers {
public:
    // Nothing bound, nothing armed.
    LearnedControllers();

    // Any thread: a single store each; -1 disarms.
    void armLearn(int32_t index);
    void armForget(int32_t index);
    // Any thread: the armed parameter, -1 none.
    int32_t learnArmed() const { return loadWhole(learnArmedParam); }
    int32_t forgetArmed() const { return loadWhole(forgetArmedParam); }

    // Audio thread: controller number (0..127) arrives. Reloads the table from
    // the store, completes an armed learn (an armed index outside 0..75 binds
    // nothing), then an armed forget (each written back to the store), and
    // answers the parameter the controller is bound to: 0..75, or -1 none.
    int32_t controllerArrived(LearnedCcStore& store, int32_t number);

    // Reloads the table from the store (entries outside -1..75 unbound);
    // unchanged when the store has no usable value.
    void load(LearnedCcStore& store);
    // Writes the table to the store; answers the store's result code.
    long save(LearnedCcStore& store) const;

    // The table as the state chunk holds it, out and in. Entries that name no
    // parameter (anything outside -1..75) come in unbound, so that no host
    // is ever told of an index it has no parameter for.
    void copyTo(int32_t (&out)[kLearnedCcCount]) const { std::copy_n(table, kLearnedCcCount, out); }
    void copyFrom(const int32_t (&in)[kLearnedCcCount]);
    // The parameter bound to controller number, -1 none.
    int32_t boundTo(int32_t number) const { return table[number]; }

private:
    int32_t table[kLearnedCcCount];
    int32_t learnArmedParam = -1;  // set from the editor's thread
    int32_t forgetArmedParam = -1; // set from the editor's thread
};
