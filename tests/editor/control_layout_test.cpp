// The control table against the parameters it serves and the artwork it draws.
#include "editor/control_layout.h"
#include "params/parameters.h"
#include "resources/generator/artwork_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

TEST(ControlLayout, SlotsServeParametersInOrderAndSixParametersHaveNone) {
    const std::set<int32_t> without = {43, 70, 72, 73, 74, 75};
    int32_t previous = -1;
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const int32_t parameter = controlLayout[slot].parameter;
        EXPECT_GT(parameter, previous) << slot;
        EXPECT_EQ(controlSlot(parameter), slot) << parameter;
        EXPECT_EQ(without.count(parameter), 0u) << parameter;
        previous = parameter;
    }
    for (int32_t parameter : without)
        EXPECT_EQ(controlSlot(parameter), -1) << parameter;
    for (int32_t parameter : {-1, 76, 1000})
        EXPECT_EQ(controlSlot(parameter), -1) << parameter;
}

TEST(ControlLayout, KindsCountsAndDefaultsMatchTheParameters) {
    const ParameterBlock defaults;
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const control_layout_t& c = controlLayout[slot];
        const bool selector = slot == 0 || (slot >= 55 && slot <= 66);
        EXPECT_EQ(c.kind == control_kind::selector, selector) << slot;
        const int32_t n = parameterStepCount(c.parameter);
        // Every stepped control has exactly the parameter's steps; continuous
        // knobs have one step per frame.
        if (selector || c.stepped)
            EXPECT_EQ(c.steps, n + 1) << slot;
        else
            EXPECT_EQ(n, 0) << slot;
        if (!selector && !c.stepped) {
            EXPECT_EQ(c.steps, c.frames) << slot;
        }
        EXPECT_EQ(controlDefaultValue(c), parameterValue(defaults, c.parameter)) << slot;
    }
}

// The artwork takes its places from this table; what it adds is its own strip
// per knob, in slot order, in the file numbered by the strip's resource.
TEST(ControlLayout, EveryKnobHasItsOwnStripInTheArtwork) {
    const std::vector<artwork::ControlArt>& art = artwork::controlArt();
    std::size_t next = 0;
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const control_layout_t& c = controlLayout[slot];
        if (c.kind != control_kind::knob) continue;
        ASSERT_LT(next, art.size());
        const artwork::ControlArt& a = art[next++];
        EXPECT_EQ(c.image, a.image) << slot;
        EXPECT_EQ(std::atoi(a.file), c.image) << a.file;
        // A strip's stored frames are at least as wide as drawn.
        EXPECT_GE(a.storedWidth, c.w) << slot;
    }
    EXPECT_EQ(next, art.size());
    EXPECT_EQ(art.size(), 57u); // images 7 to 63
}

// Places a wrong row would move, the panel's irregular ones among them.
TEST(ControlLayout, TellingPlaces) {
    struct Place {
        int32_t parameter;
        int32_t x, y, w, h;
    };
    const Place places[] = {
        {param::pitch_range, 279, 32, 35, 22},     {param::pitch_bend, 94, 24, 40, 75},
        {param::on_source, 257, 133, 80, 80},      {param::one_two_sync, 353, 397, 49, 50},
        {param::noise_on, 679, 391, 35, 69},       {param::cutoff, 721, 48, 80, 80},
        {param::mw_pgm_shaping, 184, 534, 70, 18}, {param::release_on, 887, 514, 49, 50},
    };
    for (const Place& p : places) {
        const control_layout_t& c = controlLayout[controlSlot(p.parameter)];
        EXPECT_EQ(c.x, p.x) << p.parameter;
        EXPECT_EQ(c.y, p.y) << p.parameter;
        EXPECT_EQ(c.w, p.w) << p.parameter;
        EXPECT_EQ(c.h, p.h) << p.parameter;
    }
}

TEST(ControlLayout, BipolarKnobsAreTheCentredOnes) {
    const std::set<int32_t> bipolar = {6, 19, 20, 21, 24, 25, 26};
    for (const control_layout_t& c : controlLayout)
        EXPECT_EQ(c.bipolar, bipolar.count(c.parameter) == 1) << c.parameter;
}
