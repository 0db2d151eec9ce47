// The tooltip's choice of control, its text and its anchor, from the controls
// as the mouse handlers and the parameter refresh leave them.
#include "tests/editor/editor_fixture.h"

#include <string>

namespace {

class Tooltip : public EditorFixture {
protected:
    struct Shown {
        std::string text;
        POINT anchor;
    };
    Shown tooltip() {
        char text[80] = "Error";
        POINT anchor{0, 0};
        editor->tooltipText(text, sizeof text, anchor);
        return {text, anchor};
    }
    // The pointer over client (x, y), as a mouse move leaves the controls.
    void hoverAt(int32_t x, int32_t y) {
        editor->mouse_x = x;
        editor->mouse_y = y;
        editor->onMouseMove();
    }
};

} // namespace

TEST_F(Tooltip, NothingPressedOrHoveredLeavesTheAnchorAndTheText) {
    for (const POINT p : {POINT{10, 10}, POINT{450, 43}, POINT{721, 100}, POINT{760, 48}}) {
        hoverAt(p.x, p.y); // background, program name box, a knob's left and top edges
        const Shown shown = tooltip();
        EXPECT_EQ(shown.text, "Error") << p.x << "," << p.y;
        EXPECT_EQ(shown.anchor.x, 0);
        EXPECT_EQ(shown.anchor.y, 0);
    }
}

TEST_F(Tooltip, HoveredControlsShowNameValueAndUnitBelowThemselves) {
    struct Case {
        int32_t parameter; // brought to value by the host before the hover
        float value;
        std::string text;
    };
    const Case cases[] = {
        {0, 11.0f / 23.0f, "Pitch Bend Range: 12"},
        {1, 0.0f, "Pitch Bend: -10.0"},
        {3, 0.0f, "LFO Rate: 0.2 Hz"},
        {3, 1.0f, "LFO Rate: 50.0 Hz"},
        {6, 0.5f, "Fine Tune: 0.00"},
        {8, 0.75f, "Mod Wheel Source: S+H"},
        {16, 0.0f, "Osc 1 Octave: 32'"},
        {19, 1.0f, "Osc 2 Frequency: 7.0 semitones"},
        {30, 0.0f, "Osc 3 KB Control: On"},
        {31, 1.0f, "Osc 3 Frequency Range: Lo"},
        {40, 0.75f, "Cutoff: 2425 Hz"},
        {40, 1.0f, "Cutoff: 12000 Hz"},
        {45, 1.0f, "Filter Mode: HP/LP"},
        {46, 0.0f, "Filter Attack: 0.001 s"},
        {46, 1.0f, "Filter Attack: 10.000 s"},
        {50, 0.0f, "Amount to Filter: -5.0"},
        {54, 0.5f, "Volume Release: 0.100 s"},
        {56, 3.0f / 14.0f, "MW PGM Source: Noise"},
        {61, 8.0f / 35.0f, "On PGM Shaping: MW Bus"},
        {64, 1.0f, "Filter Circuit: Drive III"},
        {69, 0.5f, "Osc 3 Frequency Mode: Fine"},
        {71, 0.0f, "Release On: Off"},
    };
    for (const Case& c : cases) {
        editor->parameterChanged(c.parameter, c.value);
        const control_layout_t& layout = controlLayout[controlSlot(c.parameter)];
        hoverAt(layout.x + layout.w / 2, layout.y + layout.h / 2);
        const Shown shown = tooltip();
        EXPECT_EQ(shown.text, c.text) << c.parameter;
        const int32_t gap = layout.kind == control_kind::selector ? 20 : 4;
        EXPECT_EQ(shown.anchor.x, layout.x) << c.parameter;
        EXPECT_EQ(shown.anchor.y, layout.y + layout.h + gap) << c.parameter;
    }
    // The selector of the first control: 20 pixels below its field.
    hoverAt(296, 43);
    EXPECT_EQ(tooltip().anchor.x, 279);
    EXPECT_EQ(tooltip().anchor.y, 74);
}

TEST_F(Tooltip, SharedPlacesDescribeTheirVisibleKnob) {
    struct Case {
        int32_t mode_parameter;
        float mode;
        int32_t parameter; // a knob of the shared place and its value
        float value;
        std::string text;
    };
    const Case cases[] = {
        {5, 1.0f, 4, 12.0f / 19.0f, "LFO Rate Synced: 1/8T"},
        {5, 2.0f / 3.0f, 3, 0.25f, "LFO Rate: 0.8 Hz"},
        {68, 0.5f, 20, 0.0f, "Osc 2 Frequency Fine: -0.70 semitones"},
        {68, 1.0f, 21, 0.0f, "Osc 2 Frequency Semi: -7 semitones"},
        {69, 1.0f, 26, 3.0f / 14.0f, "Osc 3 Frequency Semi: -4 semitones"},
        {69, 0.0f, 24, 0.5f, "Osc 3 Frequency: 0.0 semitones"},
    };
    for (const Case& c : cases) {
        editor->parameterChanged(c.mode_parameter, c.mode);
        editor->parameterChanged(c.parameter, c.value);
        const control_layout_t& layout = controlLayout[controlSlot(c.parameter)];
        hoverAt(layout.x + 40, layout.y + 40);
        EXPECT_EQ(tooltip().text, c.text) << c.parameter;
    }

    // A mode change without a move: the knob hovered before is hidden now and
    // shows nothing; the next move finds the knob that took its place.
    editor->parameterChanged(5, 0.0f);
    hoverAt(90, 170);
    editor->parameterChanged(5, 1.0f);
    EXPECT_EQ(tooltip().anchor.y, 0);
    hoverAt(91, 170);
    EXPECT_EQ(tooltip().text, "LFO Rate Synced: 1/8T");
}

TEST_F(Tooltip, APressedKnobComesBeforeTheHoveredControl) {
    // A drag on Cutoff that has reached the Resonance knob.
    editor->click_x = 760;
    editor->click_y = 90;
    editor->onLeftButtonDown();
    hoverAt(760, 250);
    ASSERT_TRUE(knob(42).hover);
    Shown shown = tooltip();
    EXPECT_EQ(shown.text, "Cutoff: 2425 Hz");
    EXPECT_EQ(shown.anchor.x, 721);
    EXPECT_EQ(shown.anchor.y, 48 + 80 + 4);

    // The value the knob holds now, not the one the plug-in was last sent.
    knob(40).value = 0.0f;
    EXPECT_EQ(tooltip().text, "Cutoff: 20 Hz");

    // Of two pressed knobs, the first in control order.
    knob(3).pressed = true;
    EXPECT_EQ(tooltip().text, "LFO Rate: 0.8 Hz");

    editor->onLeftButtonUp();
    EXPECT_EQ(tooltip().text, "Resonance: 0.0");
}

TEST_F(Tooltip, StatesWithoutATextKeepError) {
    // A pressed knob hidden meanwhile still has its place.
    editor->click_x = 90;
    editor->click_y = 170;
    editor->onLeftButtonDown();
    editor->parameterChanged(5, 1.0f);
    Shown shown = tooltip();
    EXPECT_EQ(shown.text, "Error");
    EXPECT_EQ(shown.anchor.x, 51);
    EXPECT_EQ(shown.anchor.y, 133 + 80 + 4);
    editor->onLeftButtonUp();

    // Selections and steps outside their lists.
    hoverAt(600, 520);
    selector(66).selected = 3;
    EXPECT_EQ(tooltip().text, "Error");
    selector(66).selected = -1;
    EXPECT_EQ(tooltip().text, "Error");
    EXPECT_EQ(tooltip().anchor.y, 511 + 18 + 20);
    hoverAt(90, 250);
    knob(5).step = 4;
    EXPECT_EQ(tooltip().text, "Error");
}
