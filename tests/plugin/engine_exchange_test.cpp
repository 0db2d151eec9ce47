#include "params/parameters.h"
#include "params/whole_field.h"
#include "plugin/current_block.h"
#include "plugin/engine_exchange.h"
#include "plugin_audio_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

namespace {

TEST(StructuralCache, FirstBlockAlwaysSeesAChange) {
    ParameterBlock block;
    int32_t cache[kStructuralCount];
    std::copy(std::begin(kInitialStructuralCache), std::end(kInitialStructuralCache), cache);
    EXPECT_TRUE(structureChanged(block, cache));
    cacheStructure(block, cache);
    EXPECT_FALSE(structureChanged(block, cache));
}

TEST(StructuralCache, OnlyTheEightSwitchesCount) {
    const int32_t structural[] = {param::osc1_on,  param::osc2_on,       param::osc3_on,
                                  param::noise_on, param::mode,          param::lp_poles,
                                  param::hp_poles, param::filter_circuit};
    for (int32_t index = 0; index < kNumParameters; ++index) {
        ParameterBlock block;
        int32_t cache[kStructuralCount];
        cacheStructure(block, cache);
        // Any value that moves the parameter away from its default.
        const float value = parameterValue(block, index) < 0.5f ? 1.0f : 0.0f;
        applyParameterValue(block, index, value);
        const bool isStructural =
            std::find(std::begin(structural), std::end(structural), index) != std::end(structural);
        EXPECT_EQ(structureChanged(block, cache), isStructural) << "parameter " << index;
    }
}

TEST(ExchangeEngines, SwapsEverythingAndCopiesTheCurrentBlock) {
    PluginAudio audio;
    audio.blockA.cutoff = 0.3f;
    audio.blockA.osc2_on = 1;
    audio.blockA.smooth_countdown = 1;
    audio.blockB.smooth_countdown = 2;
    audio.crossfadePosition = 0.5f;
    audio.engineA->pitch.setGlide(50.0);

    exchangeEngines(audio.members.engines);

    EXPECT_EQ(audio.params, &audio.blockB);
    EXPECT_EQ(audio.spareParams, &audio.blockA);
    EXPECT_EQ(audio.display, &audio.displayB);
    EXPECT_EQ(audio.spareDisplay, &audio.displayA);
    EXPECT_EQ(audio.engine, audio.engineB.get());
    EXPECT_EQ(audio.spareEngine, audio.engineA.get());
    EXPECT_EQ(audio.engineB->pitch.glide(), 50.0);
    EXPECT_EQ(audio.crossfadePosition, 0.0f);
    EXPECT_EQ(audio.blockB.cutoff, 0.3f);
    EXPECT_EQ(audio.blockB.osc2_on, 1);
    EXPECT_EQ(audio.blockB.smooth_countdown, 2) << "keeps its own smoothing rhythm";
    EXPECT_FALSE(structureChanged(audio.blockB, audio.structuralCache));
    EXPECT_EQ(audio.structuralCache[1], 1);
    EXPECT_EQ(audio.exchangeCount.load() % 2, 0u);
}

// A writer on another thread keeps writing one parameter while the audio
// thread exchanges engines as fast as it can. Once a write has returned, the
// current block must hold its value at every later moment, whichever block is
// current: no write may land only in the block that is becoming spare, nor be
// overwritten by the copy.
TEST(ExchangeEngines, ParameterWritesFromAnotherThreadAreNeverLost) {
    PluginAudio audio;
    ParameterBlock* const& current = audio.params;
    std::atomic<bool> done{false};
    std::atomic<int32_t> lost{0};

    std::thread writer([&] {
        for (int32_t k = 1; !done.load(); ++k) {
            const float value = static_cast<float>(k % 100000) / 100000.0f;
            applyToCurrentBlock(current, audio.exchangeCount, param::cutoff, value);
            for (int32_t check = 0; check < 4; ++check)
                if (loadWhole(currentBlock(current)->cutoff) != value) lost.fetch_add(1);
        }
    });
    constexpr int32_t kExchanges = 200000;
    for (int32_t n = 0; n < kExchanges; ++n)
        exchangeEngines(audio.members.engines);
    done = true;
    writer.join();

    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(audio.exchangeCount.load(), 2u * kExchanges);
}

} // namespace
