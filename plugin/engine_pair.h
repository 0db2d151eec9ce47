// The two engines of an instance, each with its own parameter block and
// display: the current one renders into the host's outputs and takes every
// parameter write; the spare one is the outgoing engine while a crossfade
// runs. A structural change seen at a block's start makes them change places
// (see engine_exchange.h); the parameter writes from other threads stay safe
// across it (see current_block.h).
#pragma once

#include "engine/display_block.h"
#include "engine/synth_engine.h"
#include "params/parameter_block.h"
#include "plugin/current_block.h"
#include "plugin/engine_exchange.h"

#include <atomic>
#include <cstdint>
#include <memory>

class EnginePair {
public:
    // Two blocks with the wheel resting in the middle, whichever becomes
    // current, and their engines; the first block always exchanges.
    EnginePair();

    // Any thread, lock-free: the one write of a normalized parameter value,
    // into the block that is current when the call returns.
    void applyParameter(int32_t index, float value);
    // Any thread: the block current at this moment.
    ParameterBlock& params() const { return *::currentBlock(currentBlock); }

    // Audio thread, under the render lock: exchanges when one of the eight
    // structural switches differs from the last block's; true when it did.
    bool exchangeIfStructureChanged();
    // Audio thread, under the render lock: the current and spare blocks,
    // displays and engines change places, the incoming engine takes over the
    // voice, and the cache takes the new current block's structure.
    void exchange();

    // Audio thread (or a test holding the instance alone).
    SynthEngine& engine() const { return *current; }
    SynthEngine& spareEngine() const { return *spare; }
    const DisplayBlock& display() const { return *currentDisplay; }
    ParameterBlock& spareParams() const { return *spareBlock; }
    // Exchanges so far (the count of current_block.h rises by two at each).
    uint32_t exchanges() const { return exchangeCount.load(std::memory_order_acquire) / 2; }

private:
    std::unique_ptr<ParameterBlock> blockA, blockB;
    std::unique_ptr<DisplayBlock> displayA, displayB;
    std::unique_ptr<SynthEngine> engineA, engineB;
    ParameterBlock* currentBlock; // published to other threads, see current_block.h
    ParameterBlock* spareBlock;   // bound to spare
    DisplayBlock* currentDisplay; // status of the current engine
    DisplayBlock* spareDisplay;
    SynthEngine* current;
    SynthEngine* spare;
    std::atomic<uint32_t> exchangeCount{0};
    // Last seen osc1_on, osc2_on, osc3_on, noise_on, mode, lp_poles, hp_poles,
    // filter_circuit.
    int32_t structuralCache[kStructuralCount];
    bool structureSounded = false; // the cache holds a structure an engine rendered
};
