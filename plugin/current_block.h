// Which parameter block is current, shared between the audio thread (which
// exchanges the two blocks at an engine exchange) and the threads that write
// parameters without a lock (host, editor, programs, patch files).
//
// The exchange copies the current block into the spare one and only then
// publishes the spare as current. A writer that raced with an exchange cannot
// tell whether the copy took its value, so it writes again to the block that is
// current afterwards. An odd exchange count marks an exchange in progress.
#pragma once

#include "params/parameter_block.h"

#include <atomic>
#include <cstdint>

// Audio thread, under the render lock: spare becomes a copy of current (every
// field but smooth_countdown), then the two change places. exchangeCount rises
// by two.
void exchangeParameterBlocks(ParameterBlock*& params, ParameterBlock*& spareParams,
                             std::atomic<uint32_t>& exchangeCount);

// Any thread: stores the normalized value of parameter index in the block that
// is current when the call returns, even when an exchange runs meanwhile. The
// audio thread never waits here (its writes come under the render lock, which
// no exchange overlaps); another thread may wait for an exchange in progress,
// which is one block copy long.
void applyToCurrentBlock(ParameterBlock* const& params, const std::atomic<uint32_t>& exchangeCount,
                         int32_t index, float value);

// Any thread: the block current at this moment.
inline ParameterBlock* currentBlock(ParameterBlock* const& params) {
    return std::atomic_ref<ParameterBlock*>(const_cast<ParameterBlock*&>(params))
        .load(std::memory_order_acquire);
}
