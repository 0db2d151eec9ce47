#include "plugin/engine_pair.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float kBendAtRest = 0.5f;

} // namespace

EnginePair::EnginePair()
    : blockA(new ParameterBlock()), blockB(new ParameterBlock()), displayA(new DisplayBlock()),
      displayB(new DisplayBlock()), engineA(new SynthEngine(blockA.get(), displayA.get())),
      engineB(new SynthEngine(blockB.get(), displayB.get())), currentBlock(blockA.get()),
      spareBlock(blockB.get()), currentDisplay(displayA.get()), spareDisplay(displayB.get()),
      current(engineA.get()), spare(engineB.get()) {
    std::copy_n(kInitialStructuralCache, kStructuralCount, structuralCache);
    blockA->pitch_bend = kBendAtRest;
    blockB->pitch_bend = kBendAtRest;
}

void EnginePair::applyParameter(int32_t index, float value) {
    applyToCurrentBlock(currentBlock, exchangeCount, index, value);
}

bool EnginePair::exchangeIfStructureChanged() {
    if (!structureChanged(*currentBlock, structuralCache)) return false;
    exchange();
    return true;
}

void EnginePair::exchange() {
    exchangeParameterBlocks(currentBlock, spareBlock, exchangeCount);
    std::swap(currentDisplay, spareDisplay);
    std::swap(current, spare);
    current->takeVoiceFrom(*spare);
    // The outgoing engine's block holds the new switches already; its running
    // filter would change circuit at full weight, at the start of the fade.
    // It keeps the structure it sounded with instead (none before the first
    // exchange: the cache then holds no structure that ever sounded).
    if (structureSounded) restoreStructure(*spareBlock, structuralCache);
    cacheStructure(*currentBlock, structuralCache);
    structureSounded = true;
}
