// The learned controller table per user, in the registry under
// HKEY_CURRENT_USER. The value has the string type but holds the table's raw
// bytes, as stored by every version so far.
#pragma once

#include "plugin/learned_cc_store.h"

class RegistryStore final : public LearnedCcStore {
public:
    // Audio thread, inside processEvents.
    bool read(uint8_t* buffer, size_t& size) override;
    // Audio thread, inside processEvents.
    long write(const uint8_t* data) override;
};
