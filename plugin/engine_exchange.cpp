#include "plugin/engine_exchange.h"

#include "params/parameter_limits.h"
#include "params/whole_field.h"

namespace {

// The fields compared, in cache order, read whole and limited to their steps:
// a value outside the range is the same structure as the nearest end.
constexpr int32_t (*kStructuralFields[kStructuralCount])(const ParameterBlock&) = {
    limited::osc1_on, limited::osc2_on,  limited::osc3_on,  limited::noise_on,
    limited::mode,    limited::lp_poles, limited::hp_poles, limited::filter_circuit,
};

// The same fields, in cache order, to write the cached switches back.
constexpr int32_t ParameterBlock::*kStructuralMembers[kStructuralCount] = {
    &ParameterBlock::osc1_on,  &ParameterBlock::osc2_on,        &ParameterBlock::osc3_on,
    &ParameterBlock::noise_on, &ParameterBlock::mode,           &ParameterBlock::lp_poles,
    &ParameterBlock::hp_poles, &ParameterBlock::filter_circuit,
};

int32_t structuralValue(const ParameterBlock& block, int32_t position) {
    return kStructuralFields[position](block);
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
        storeWhole(block.*kStructuralMembers[position], structuralCache[position]);
}
