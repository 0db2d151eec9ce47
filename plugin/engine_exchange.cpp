#include "plugin/engine_exchange.h"

#include <atomic>

namespace {

// The fields compared, in cache order.
constexpr int32_t ParameterBlock::*kStructuralFields[kStructuralCount] = {
    &ParameterBlock::osc1_on,  &ParameterBlock::osc2_on,        &ParameterBlock::osc3_on,
    &ParameterBlock::noise_on, &ParameterBlock::mode,           &ParameterBlock::lp_poles,
    &ParameterBlock::hp_poles, &ParameterBlock::filter_circuit,
};

int32_t structuralValue(const ParameterBlock& block, int32_t position) {
    // Written whole from other threads.
    const int32_t& field = block.*kStructuralFields[position];
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(field)).load(std::memory_order_relaxed);
}

} // namespace

bool structureChanged(const ParameterBlock& block,
                      const int32_t (&structuralCache)[kStructuralCount]) {
    for (int32_t position = 0; position < kStructuralCount; ++position)
        if (structuralValue(block, position) != structuralCache[position]) return true;
    return false;
}

void cacheStructure(const ParameterBlock& block, int32_t (&structuralCache)[kStructuralCount]) {
    for (int32_t position = 0; position < kStructuralCount; ++position)
        structuralCache[position] = structuralValue(block, position);
}
