#include "plugin/current_block.h"

#include "params/parameters.h"

#include <thread>

namespace {

using BlockRef = std::atomic_ref<ParameterBlock*>;

} // namespace

void exchangeParameterBlocks(ParameterBlock*& params, ParameterBlock*& spareParams,
                             std::atomic<uint32_t>& exchangeCount) {
    const uint32_t count = exchangeCount.load(std::memory_order_relaxed);
    exchangeCount.store(count + 1, std::memory_order_relaxed);
    // Pairs with the writer's fence: either the copy below sees a racing
    // write, or that writer sees the odd count and writes again.
    std::atomic_thread_fence(std::memory_order_seq_cst);

    ParameterBlock* const outgoing = params;
    ParameterBlock* const incoming = spareParams;
    incoming->copyFrom(*outgoing);
    BlockRef(params).store(incoming, std::memory_order_release);
    spareParams = outgoing;

    exchangeCount.store(count + 2, std::memory_order_release);
}

void applyToCurrentBlock(ParameterBlock* const& params, const std::atomic<uint32_t>& exchangeCount,
                         int32_t index, float value) {
    for (;;) {
        const uint32_t before = exchangeCount.load(std::memory_order_acquire);
        if (before & 1u) {
            // The block is being copied: write once the new one is published.
            std::this_thread::yield();
            continue;
        }
        applyParameterValue(*currentBlock(params), index, value);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (exchangeCount.load(std::memory_order_relaxed) == before) return;
    }
}
