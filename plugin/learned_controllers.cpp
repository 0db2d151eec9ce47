#include "plugin/learned_controllers.h"

#include "params/parameters.h"

#include <algorithm>

namespace {

// A parameter index, or -1 for an entry that names none.
int32_t boundOrNone(int32_t entry) {
    return entry >= 0 && entry < kNumParameters ? entry : -1;
}

} // namespace

void encodeLearnedCcs(const int32_t (&table)[kLearnedCcCount], uint8_t* data) {
    for (int32_t n = 0; n < kLearnedCcCount; ++n) {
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

LearnedControllers::LearnedControllers() {
    std::fill_n(table, kLearnedCcCount, -1);
}

void LearnedControllers::armLearn(int32_t index) {
    storeWhole(learnArmedParam, index);
}

void LearnedControllers::armForget(int32_t index) {
    storeWhole(forgetArmedParam, index);
}

int32_t LearnedControllers::controllerArrived(LearnedCcStore& store, int32_t number) {
    load(store);

    const int32_t learn = loadWhole(learnArmedParam);
    if (learn >= 0) {
        // A parameter is bound to one controller only.
        for (int32_t& entry : table)
            if (entry == learn) entry = -1;
        table[number] = boundOrNone(learn);
        storeWhole(learnArmedParam, -1);
        save(store);
    }
    if (loadWhole(forgetArmedParam) >= 0) {
        // Forget unbinds the controller that arrives, whatever it was bound to.
        table[number] = -1;
        storeWhole(forgetArmedParam, -1);
        save(store);
    }
    return table[number];
}

void LearnedControllers::load(LearnedCcStore& store) {
    uint8_t buffer[kLearnedCcReadBytes];
    size_t size = 0;
    int32_t stored[kLearnedCcCount];
    if (store.read(buffer, size) && decodeLearnedCcs(buffer, size, stored)) copyFrom(stored);
}

void LearnedControllers::copyFrom(const int32_t (&in)[kLearnedCcCount]) {
    for (int32_t n = 0; n < kLearnedCcCount; ++n)
        table[n] = boundOrNone(in[n]);
}

long LearnedControllers::save(LearnedCcStore& store) const {
    uint8_t data[kLearnedCcBytes];
    encodeLearnedCcs(table, data);
    return store.write(data);
}
