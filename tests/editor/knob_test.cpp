// The drag rule, the frame rule and the hit test of the film-strip controls.
#include "editor/knob.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A knob as the builder leaves it, without a strip.
knob_t makeKnob(int32_t frames, int32_t steps, bool stepped, bool bipolar, float value,
                float sensitivity = 0.006f) {
    knob_t k{};
    k.frame_count = frames;
    k.step_count = steps;
    k.stepped = stepped;
    k.bipolar = bipolar;
    k.value = value;
    // The highest step is one less than the count, so six steps and a value of 0.4 start the knob
    // at step 2 (0.4 x 5).
    k.step = stepForValue(value, steps - 1);
    k.sensitivity = sensitivity;
    k.drawn_frame = -1;
    // No real step equals -1, so the first drag of a stepped knob counts as a change of step and
    // snaps the value. Tests that need free travel from the first move overwrite this with the
    // starting step.
    k.last_step = -1;
    k.anchor_y = 1000;
    k.x = 100;
    k.y = 200;
    k.w = 80;
    k.h = 80;
    return k;
}

// Drags up by each distance in turn (negative: down) and records the values.
std::vector<float> dragBy(knob_t& k, const std::vector<int>& distances, bool fine = false) {
    std::vector<float> values;
    for (int d : distances) {
        // The anchor is read anew for each move, so a distance counts from where the anchor stands
        // then, not from the start of the gesture. Screen y grows downwards, hence the minus for
        // an upward drag.
        k.drag(k.anchor_y - d, fine);
        values.push_back(k.value);
    }
    return values;
}

} // namespace

TEST(Knob, StepsOfSwitchesFollowHalfAStepOfTravel) {
    struct Case {
        const char* what;
        int32_t frames;
        int32_t startStep;
        std::vector<int> distances;
        std::vector<int32_t> steps;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"two positions, 40 px", 2, 0, {40}, {1}, {1.0f}},
        // Short of the step the value moves freely.
        {"two positions, 39 px", 2, 0, {39}, {0}, {0.4875f}},
        {"three positions, 20 px twice", 3, 0, {20, 20}, {1, 2}, {0.5f, 1.0f}},
        // Half a step rounds up: down needs one pixel more than up.
        {"three positions, back down", 3, 2, {-20, -1, -21}, {2, 1, 0}, {0.75f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        knob_t k = makeKnob(c.frames, c.frames, true, false,
                            static_cast<float>(c.startStep) / (c.frames - 1));
        // Without this the first move would snap to its step, and the 39 px case would end at 0
        // instead of 0.4875.
        k.last_step = c.startStep;
        for (std::size_t i = 0; i < c.distances.size(); ++i) {
            dragBy(k, {c.distances[i]});
            EXPECT_EQ(k.step, c.steps[i]) << c.what << " move " << i;
            EXPECT_EQ(k.value, c.values[i]) << c.what << " move " << i;
        }
    }
}

TEST(Knob, RotarySwitchChangesStepEveryTenthOfValue) {
    // Six positions at 0.006 per pixel: 0.1 of travel is 16.7 pixels.
    knob_t k = makeKnob(6, 6, true, false, 0.4f);
    k.last_step = 2;
    dragBy(k, {16});
    EXPECT_EQ(k.step, 2);
    EXPECT_FLOAT_EQ(k.value, 0.4f + 16 * 0.006f); // moves freely between steps
    // Seventeen pixels in all make 0.4 + 0.102 = 0.502, and 0.502 x 5 = 2.51 rounds to step 3,
    // whose value is 3 / 5. After 16 pixels it was 2.48, still step 2.
    dragBy(k, {1});
    EXPECT_EQ(k.step, 3);
    EXPECT_EQ(k.value, 0.6f); // snapped to the new step
}

TEST(Knob, FirstDragSnapsAStepperToItsStep) {
    knob_t k = makeKnob(6, 6, true, false, 0.4f); // last_step -1 as built
    // The drag reaches 0.418, which is still step 2, but step 2 differs from the stored -1, so the
    // value goes back to exactly 0.4.
    dragBy(k, {3});
    EXPECT_EQ(k.step, 2);
    EXPECT_EQ(k.last_step, 2);
    EXPECT_EQ(k.value, 0.4f); // the travel of that step is lost
}

// Fine mode divides the travel by five. The start at 0.2 keeps each case clear of both ends, and
// the knob is not bipolar, so neither clamping nor the detent can disturb the result.
TEST(Knob, FineModeAndSensitivity) {
    struct Case {
        const char* what;
        float sensitivity;
        bool fine;
        int pixels;
        float expected;
    };
    const Case cases[] = {
        {"knob", 0.006f, false, 10, 0.06f},
        {"knob fine", 0.006f, true, 10, 0.012f},
        {"wheel", 0.009f, false, 10, 0.09f},
        {"wheel fine", 0.009f, true, 10, 0.018f},
    };
    for (const Case& c : cases) {
        knob_t k = makeKnob(66, 66, false, false, 0.2f, c.sensitivity);
        dragBy(k, {c.pixels}, c.fine);
        EXPECT_NEAR(k.value, 0.2f + c.expected, 1e-6f) << c.what;
    }
}

// From 0.4 the first 20 px would reach 0.52 and are stopped at 0.5. The travel then adds up to
// 0.12, 0.24 and 0.36; the third move passes 0.3 and ends the hold, but is itself used up, so only
// the fourth moves on to 0.62. A move back the way it came leaves the centre at once, and a knob
// that starts on the centre is not held.
TEST(Knob, CentreDetentHoldsForItsDistanceAndReleasesBackwardsAtOnce) {
    struct Case {
        const char* what;
        float start;
        bool fine;
        std::vector<int> distances;
        std::vector<float> values;
    };
    const Case cases[] = {
        // 20 px is 0.12: the step that reaches the centre counts towards 0.3.
        {"from below", 0.4f, false, {20, 20, 20, 20}, {0.5f, 0.5f, 0.5f, 0.62f}},
        {"from above", 0.6f, false, {-20, -20, -20, -20}, {0.5f, 0.5f, 0.5f, 0.38f}},
        {"back down releases", 0.4f, false, {20, -10}, {0.5f, 0.44f}},
        {"back up releases", 0.6f, false, {-20, 10}, {0.5f, 0.56f}},
        // Fine: 40 px is 0.048, and the hold ends after 0.06.
        {"fine", 0.46f, true, {40, 40, 40}, {0.5f, 0.5f, 0.548f}},
        {"starting at the centre", 0.5f, false, {10}, {0.56f}},
    };
    for (const Case& c : cases) {
        knob_t k = makeKnob(66, 66, false, true, c.start);
        const std::vector<float> values = dragBy(k, c.distances, c.fine);
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-5f) << c.what << " move " << i;
    }
}

// The centre is step 7 of 0 to 14. The drag ends at 0.58, and 0.58 x 14 = 8.12 gives step 8; a
// detent would have left the knob at step 7.
TEST(Knob, SteppedBipolarKnobHasNoDetent) {
    // A Semi knob: 15 steps on 66 frames, centred, stepped.
    knob_t k = makeKnob(66, 15, true, true, 0.4f);
    k.last_step = stepForValue(0.4f, 14);
    dragBy(k, {30}); // 0.18 of travel: through the centre without a stop
    EXPECT_FALSE(k.held_from_below);
    EXPECT_EQ(k.step, 8);
    EXPECT_EQ(k.value, 8.0f / 14.0f);
}

TEST(Knob, TravelBeyondTheEndsIsLost) {
    knob_t k = makeKnob(66, 66, false, false, 0.9f);
    EXPECT_EQ(dragBy(k, {100}), std::vector<float>{1.0f});
    // The drag before would have reached 1.5. Had the excess been kept, these ten pixels back
    // would still show 1.0; instead they count from the end itself and give 0.94.
    EXPECT_NEAR(dragBy(k, {-10})[0], 0.94f, 1e-6f);
    EXPECT_EQ(dragBy(k, {-1000}), std::vector<float>{0.0f});
    EXPECT_NEAR(dragBy(k, {10})[0], 0.06f, 1e-6f);
}

TEST(Knob, FramesForValuesAndSteps) {
    knob_t continuous = makeKnob(66, 66, false, false, 0.5f);
    EXPECT_EQ(continuous.frameToDraw(), 33);
    continuous.value = 0.75f;
    EXPECT_EQ(continuous.frameToDraw(), 49);
    continuous.value = 1.0f;
    EXPECT_EQ(continuous.frameToDraw(), 65);

    // Both tables are step x 65 / (steps - 1), rounded: with 20 steps, step 6 is 20.53 and takes
    // frame 21; with 15 steps, step 7 is exactly 32.5 and takes frame 33. The first and last steps
    // land on the first and last frames.
    const std::vector<int32_t> synced = {0,  3,  7,  10, 14, 17, 21, 24, 27, 31,
                                         34, 38, 41, 44, 48, 51, 55, 58, 62, 65};
    const std::vector<int32_t> semi = {0, 5, 9, 14, 19, 23, 28, 33, 37, 42, 46, 51, 56, 60, 65};
    struct Case {
        int32_t steps;
        const std::vector<int32_t>& frames;
    };
    for (const Case& c : {Case{20, synced}, Case{15, semi}}) {
        knob_t k = makeKnob(66, c.steps, true, false, 0.0f);
        for (int32_t s = 0; s < c.steps; ++s) {
            k.step = s;
            k.value = 0.0f; // a stepped knob is drawn by its step alone
            EXPECT_EQ(k.frameToDraw(), c.frames[s]) << c.steps << " steps, step " << s;
        }
    }
    // With as many frames as steps, each step is its own frame.
    knob_t toggle = makeKnob(6, 6, true, false, 0.0f);
    for (int32_t s = 0; s < 6; ++s) {
        toggle.step = s;
        EXPECT_EQ(toggle.frameToDraw(), s);
    }
}

TEST(Knob, DrawRecordsTheFrameAndAStripThatDidNotLoadDrawsNothing) {
    knob_t k = makeKnob(66, 66, false, false, 0.5f); // no strip
    HDC dc = CreateCompatibleDC(nullptr);
    k.draw(dc, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    DeleteDC(dc);
    // The frame is recorded even though nothing could be painted: it was -1 as built and is now
    // the frame for 0.5.
    EXPECT_EQ(k.drawn_frame, 33);
    EXPECT_EQ(k.continuousFrame(), 33);
}

TEST(Knob, HitTestExcludesTheLeftAndTopEdgesAndIncludesTheLastColumnAndRow) {
    // The columns that hit are 101 to 179 and the rows 201 to 279, so the active area is 79 x 79
    // pixels, one less each way than the drawn size.
    const knob_t k = makeKnob(66, 66, false, false, 0.0f); // 100, 200, 80 x 80
    struct Case {
        int32_t px, py;
        bool inside;
    };
    for (const Case c : {Case{100, 240, false}, Case{101, 240, true}, Case{179, 240, true},
                         Case{180, 240, false}, Case{140, 200, false}, Case{140, 201, true},
                         Case{140, 279, true}, Case{140, 280, false}, Case{65535, 240, false}})
        EXPECT_EQ(k.contains(c.px, c.py), c.inside) << c.px << ", " << c.py;
}
