#include "params/parameters.h"
#include "params/whole_field.h"
#include "plugin/engine_exchange.h"
#include "plugin/engine_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

TEST(EnginePair, ExchangeSwapsEverythingAndCopiesTheCurrentBlock) {
    auto pair = std::make_unique<EnginePair>();
    ParameterBlock& first = pair->params();
    ParameterBlock& second = pair->spareParams();
    SynthEngine& firstEngine = pair->engine();
    SynthEngine& secondEngine = pair->spareEngine();
    const DisplayBlock* const firstDisplay = &pair->display();
    EXPECT_EQ(first.pitch_bend, 0.5f) << "the wheel rests in the middle";
    EXPECT_EQ(second.pitch_bend, 0.5f);
    pair->applyParameter(param::cutoff, 0.3f);
    pair->applyParameter(param::osc2_on, 1.0f);
    first.smooth_countdown = 1;
    second.smooth_countdown = 2;
    firstEngine.pitch.setGlide(50.0);

    pair->exchange();

    EXPECT_EQ(&pair->params(), &second);
    EXPECT_EQ(&pair->spareParams(), &first);
    EXPECT_EQ(&pair->engine(), &secondEngine);
    EXPECT_EQ(&pair->spareEngine(), &firstEngine);
    EXPECT_EQ(pair->engine().params, &second);
    EXPECT_NE(&pair->display(), firstDisplay);
    EXPECT_EQ(secondEngine.pitch.glide(), 50.0);
    EXPECT_EQ(second.cutoff, 0.3f);
    EXPECT_EQ(second.osc2_on, 1);
    EXPECT_EQ(second.smooth_countdown, 2) << "keeps its own smoothing rhythm";
    EXPECT_EQ(pair->exchanges(), 1u);
    EXPECT_FALSE(pair->exchangeIfStructureChanged()) << "the cache took the new structure";
    pair->applyParameter(param::osc2_on, 0.0f);
    pair->applyParameter(param::filter_circuit, 1.0f);
    pair->applyParameter(param::cutoff, 0.6f);
    EXPECT_TRUE(pair->exchangeIfStructureChanged());
    EXPECT_EQ(&pair->params(), &first);
    EXPECT_EQ(pair->exchanges(), 2u);
    EXPECT_EQ(first.osc2_on, 0);
    EXPECT_EQ(first.filter_circuit, 5);
    // The outgoing engine fades out with the switches it sounded with, and
    // the rest as the block held it at the change.
    EXPECT_EQ(second.osc2_on, 1);
    EXPECT_EQ(second.filter_circuit, 0);
    EXPECT_EQ(second.cutoff, 0.6f);
}

TEST(EnginePair, TheFirstLookAlwaysExchanges) {
    auto pair = std::make_unique<EnginePair>();
    const SynthEngine* const first = &pair->engine();
    EXPECT_TRUE(pair->exchangeIfStructureChanged());
    EXPECT_NE(&pair->engine(), first);
    EXPECT_FALSE(pair->exchangeIfStructureChanged());
}

// A writer on another thread keeps writing one parameter while the audio
// thread exchanges engines as fast as it can. Once a write has returned, the
// current block must hold its value at every later moment, whichever block is
// current: no write may land only in the block that is becoming spare, nor be
// overwritten by the copy.
TEST(EnginePair, ParameterWritesFromAnotherThreadAreNeverLost) {
    auto pair = std::make_unique<EnginePair>();
    std::atomic<bool> done{false};
    std::atomic<int32_t> lost{0};

    std::thread writer([&] {
        for (int32_t k = 1; !done.load(); ++k) {
            const float value = static_cast<float>(k % 100000) / 100000.0f;
            pair->applyParameter(param::cutoff, value);
            for (int32_t check = 0; check < 4; ++check)
                if (loadWhole(pair->params().cutoff) != value) lost.fetch_add(1);
        }
    });
    constexpr int32_t kExchanges = 200000;
    for (int32_t n = 0; n < kExchanges; ++n)
        pair->exchange();
    done = true;
    writer.join();

    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(pair->exchanges(), static_cast<uint32_t>(kExchanges));
}

} // namespace
