// The engine exchange: when one of the eight switches that change the voice's
// structure has changed since the last audio block, the voice moves to the
// spare engine. The incoming engine takes over the running voice (notes, glide,
// drift, LFO phase, envelopes) but computes its filter coefficients afresh; the
// outgoing engine keeps its own block and fades out.
#pragma once

#include "engine/synth_engine.h"
#include "params/parameter_block.h"

#include <cstdint>

inline constexpr int32_t kStructuralCount = 8;

// The last structural values seen before any block: the stepped values of the
// last four are never negative, so the first block always exchanges.
inline constexpr int32_t kInitialStructuralCache[kStructuralCount] = {0, 0, 0, 0, -1, -1, -1, -1};

// True when one of osc1_on, osc2_on, osc3_on, noise_on, mode, lp_poles,
// hp_poles, filter_circuit differs from the cache (in that order).
bool structureChanged(const ParameterBlock& block,
                      const int32_t (&structuralCache)[kStructuralCount]);
void cacheStructure(const ParameterBlock& block, int32_t (&structuralCache)[kStructuralCount]);
// The eight switches of block take the cached values back: the outgoing engine
// fades out with the structure it had before the change.
void restoreStructure(ParameterBlock& block, const int32_t (&structuralCache)[kStructuralCount]);
