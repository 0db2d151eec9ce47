#include "engine/output_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One host block: engine frames counting up from next (right the negated
// left) until the stage has the block's frames.
struct Block {
    std::vector<float> left, right;
};

Block renderBlock(OutputStage& stage, int32_t rate, int32_t frames, float& next) {
    Block block{std::vector<float>(frames, -1.0f), std::vector<float>(frames, -1.0f)};
    float* outputs[2] = {block.left.data(), block.right.data()};
    stage.startBlock(outputs, frames, rate);
    while (stage.needsMore()) {
        EngineFrame frame;
        frame.lane[0] = next;
        frame.lane[1] = -next;
        next += 1.0f;
        stage.push(frame);
    }
    stage.finishBlock();
    return block;
}

TEST(OutputStage, AtTheEngineRateTheHostGetsEachFrameAsPushed) {
    auto stage = std::make_unique<OutputStage>();
    float next = 1.0f;
    float expected = 1.0f;
    for (int32_t frames : {1, 512, 0, 37, 4096}) {
        const Block block = renderBlock(*stage, 44100, frames, next);
        for (int32_t i = 0; i < frames; ++i, expected += 1.0f) {
            ASSERT_EQ(block.left[i], expected) << frames << " frames, frame " << i;
            ASSERT_EQ(block.right[i], -expected) << frames << " frames, frame " << i;
        }
        EXPECT_EQ(stage->heldFrames(), 0);
    }
}

TEST(OutputStage, FramesHeldFromAnotherRateComeFirstAtTheEngineRate) {
    // A resampled block can leave frames in the ring; the next block at the
    // engine rate hands those over before any frame it makes itself.
    struct Case {
        int32_t rate, firstFrames, secondFrames;
    };
    const Case cases[] = {{96000, 100, 50}, {48000, 333, 7}, {192000, 64, 600}, {88200, 1, 1}};
    for (const Case& c : cases) {
        auto stage = std::make_unique<OutputStage>();
        auto twin = std::make_unique<OutputStage>(); // the same first block, then only the held
        float next = 1.0f, twinNext = 1.0f;
        renderBlock(*stage, c.rate, c.firstFrames, next);
        renderBlock(*twin, c.rate, c.firstFrames, twinNext);
        const int32_t held = stage->heldFrames();
        ASSERT_GT(held, 0) << c.rate << " Hz leaves no frame held";
        const float firstOwn = next;
        const Block heldFrames = renderBlock(*twin, c.rate, held, twinNext);

        const Block block = renderBlock(*stage, 44100, c.secondFrames, next);
        for (int32_t i = 0; i < c.secondFrames; ++i) {
            const bool fromRing = i < held;
            const float left = fromRing ? heldFrames.left[i] : firstOwn + (i - held);
            const float right = fromRing ? heldFrames.right[i] : -(firstOwn + (i - held));
            ASSERT_EQ(block.left[i], left) << c.rate << " Hz, frame " << i;
            ASSERT_EQ(block.right[i], right) << c.rate << " Hz, frame " << i;
        }
    }
}

} // namespace
