// Where the learned controller table is kept between instances and sessions:
// per user, shared by every instance (the registry on Windows). Read at every
// controller message and written when a learn or forget completes.
#pragma once

#include "plugin/state_chunk.h"

#include <cstddef>
#include <cstdint>

// The stored table: entry n as a little-endian int32 at bytes 4n..4n+3.
inline constexpr size_t kLearnedCcBytes = kLearnedCcCount * 4;
// A read accepts one byte more than the table, so a longer value fails to read.
inline constexpr size_t kLearnedCcReadBytes = kLearnedCcBytes + 1;

class LearnedCcStore {
public:
    virtual ~LearnedCcStore() = default;
    // Audio thread: reads the stored value into buffer (kLearnedCcReadBytes);
    // size receives its length. False when there is no value or it does not fit.
    virtual bool read(uint8_t* buffer, size_t& size) = 0;
    // Audio thread: writes the kLearnedCcBytes bytes of data; answers the
    // store's result code.
    virtual long write(const uint8_t* data) = 0;
};
