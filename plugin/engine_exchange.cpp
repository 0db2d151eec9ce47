#include "plugin/engine_exchange.h"

#include "params/whole_field.h"

namespace {

// The fields compared, in cache order.
constexpr int32_t ParameterBlock::*kStructuralFields[kStructuralCount] = {
    &ParameterBlock::osc1_on,  &ParameterBlock::osc2_on,        &ParameterBlock::osc3_on,
    &ParameterBlock::noise_on, &ParameterBlock::mode,           &ParameterBlock::lp_poles,
    &ParameterBlock::hp_poles, &ParameterBlock::filter_circuit,
};

int32_t structuralValue(const ParameterBlock& block, int32_t position) {
    // Written whole from other threads.
    return loadWhole(block.*kStructuralFields[position]);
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

void restoreStructure(ParameterBlock& block, const int32_t (&structuralCache)[kStructuralCount]) {
    for (int32_t position = 0; position < kStructuralCount; ++position)
        storeWhole(block.*kStructuralFields[position], structuralCache[position]);
}
