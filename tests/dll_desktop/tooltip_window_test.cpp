// The editor's tooltip as the timer shows it in the real window: the text and
// place of the hovered or dragged control, kept up to date, and hidden over
// the empty panel and outside the editor.
#include "tests/dll/editor_driving.h"

#include <string>

using namespace editor_driving;

namespace {

class TooltipWindow : public OpenEditor {
protected:
    void SetUp() override {
        OpenEditor::SetUp();
        showOnTop();
    }
    // The shown tooltip's text after one tick with the cursor at (x, y), or
    // "" when none is shown.
    std::string textAfterTick(int x, int y) {
        EXPECT_TRUE(tooltipTick(x, y)) << "the cursor kept being moved by another program";
        HWND tip = shownTooltip();
        return tip ? tooltipTextOf(tip) : "";
    }
    // The screen position of the shown tooltip's text area, which the anchor
    // places (its border lies around it).
    POINT tooltipCorner() {
        POINT corner{-1, -1};
        if (HWND tip = shownTooltip()) {
            corner = POINT{0, 0};
            ClientToScreen(tip, &corner);
        }
        return corner;
    }
};

} // namespace

TEST_F(TooltipWindow, HoveredControlShowsItsNameAndValueBelowItself) {
    send(WM_MOUSEMOVE, 90, 420); // Glide Rate at 51, 387, 80 x 80
    EXPECT_EQ(textAfterTick(90, 420), "Glide Rate: 0.0");
    const POINT anchor = screen(51, 387 + 80 + 4);
    EXPECT_EQ(tooltipCorner().x, anchor.x);
    EXPECT_EQ(tooltipCorner().y, anchor.y);

    // A value changed by the host shows at the next tick.
    host.setParameter(7, 0.5f);
    EXPECT_EQ(textAfterTick(90, 420), "Glide Rate: 5.0");

    // The selector's tooltip sits 20 pixels below its field.
    send(WM_MOUSEMOVE, 296, 43);
    EXPECT_EQ(textAfterTick(296, 43), "Pitch Bend Range: 12");
    EXPECT_EQ(tooltipCorner().x, screen(279, 74).x);
    EXPECT_EQ(tooltipCorner().y, screen(279, 74).y);
    EXPECT_TRUE(host.calls.empty()) << "hovering tells the host nothing";
}

TEST_F(TooltipWindow, ADragUpdatesTheTextOfTheDraggedKnobWhereverThePointerIs) {
    send(WM_LBUTTONDOWN, 90, 420); // Glide Rate at 0
    send(WM_MOUSEMOVE, 90, 410);   // ten pixels up: 0.06
    EXPECT_EQ(textAfterTick(90, 410), "Glide Rate: 0.6");
    // Over the Resonance knob, far above: the drag has reached the top.
    send(WM_MOUSEMOVE, 760, 250);
    EXPECT_EQ(textAfterTick(760, 250), "Glide Rate: 10.0");
    EXPECT_EQ(tooltipCorner().y, screen(51, 387 + 80 + 4).y);
    send(WM_LBUTTONUP, 760, 250);
    EXPECT_EQ(textAfterTick(760, 250), "Resonance: 0.0");
}

TEST_F(TooltipWindow, StaysWhileADragDownwardPassesThePointerOverIt) {
    send(WM_LBUTTONDOWN, 90, 420); // Glide Rate at 51, 387, 80 x 80; its tooltip at y 471
    ASSERT_EQ(textAfterTick(90, 420), "Glide Rate: 0.0");
    HWND tip = shownTooltip();
    ASSERT_NE(tip, nullptr);
    // Twelve frames straight down, from the knob across the tooltip and below it.
    int overTheTip = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        const int y = 420 + 8 * frame;
        const POINT p = screen(90, y);
        bool ticked = false;
        for (int attempt = 0; attempt < 20 && !ticked; ++attempt) {
            SetCursorPos(p.x, p.y);
            send(WM_MOUSEMOVE, 90, y);
            const HWND under = WindowFromPoint(p);
            SendMessageA(window, WM_TIMER, kTooltipTimer, 0);
            POINT now{};
            GetCursorPos(&now);
            ticked = now.x == p.x && now.y == p.y && (under == window || under == tip);
            if (ticked && under == tip) ++overTheTip;
        }
        ASSERT_TRUE(ticked) << "the cursor kept being moved by another program";
        EXPECT_EQ(shownTooltip(), tip) << "frame " << frame;
    }
    EXPECT_GT(overTheTip, 0) << "the drag never crossed the tooltip";
    send(WM_LBUTTONUP, 90, 516);
}

TEST_F(TooltipWindow, HiddenOverTheEmptyPanelAndOutsideTheEditor) {
    send(WM_MOUSEMOVE, 760, 250);
    ASSERT_EQ(textAfterTick(760, 250), "Resonance: 0.0");
    struct Place {
        int x, y;
    };
    // Background, the program name, and a knob's edge.
    for (const Place p : {Place{10, 10}, Place{450, 43}, Place{721, 250}}) {
        send(WM_MOUSEMOVE, 760, 250);
        ASSERT_NE(textAfterTick(760, 250), "");
        send(WM_MOUSEMOVE, p.x, p.y);
        EXPECT_EQ(textAfterTick(p.x, p.y), "") << p.x << "," << p.y;
    }

    // Still hovering a knob, but the cursor is over the host's window below
    // the editor: no tooltip.
    send(WM_MOUSEMOVE, 760, 250);
    ASSERT_NE(textAfterTick(760, 250), "");
    const POINT outside = screen(300, 580);
    bool hidden = false;
    for (int attempt = 0; attempt < 20 && !hidden; ++attempt) {
        SetCursorPos(outside.x, outside.y);
        SendMessageA(window, WM_TIMER, kTooltipTimer, 0);
        hidden = shownTooltip() == nullptr;
    }
    EXPECT_TRUE(hidden);
    EXPECT_EQ(WindowFromPoint(outside), parent);
}

TEST_F(TooltipWindow, ASharedPlaceShowsOnlyItsVisibleKnob) {
    struct Case {
        int32_t mode_parameter;
        float mode;
        int x, y;
        std::string text;
    };
    const Case cases[] = {
        {5, 0.0f, 90, 170, "LFO Rate: 0.8 Hz"},
        {5, 1.0f, 90, 170, "LFO Rate Synced: 4/4"},
        {68, 0.0f, 475, 170, "Osc 2 Frequency: 0.0 semitones"},
        {68, 0.5f, 475, 170, "Osc 2 Frequency Fine: 0.00 semitones"},
        {68, 1.0f, 475, 170, "Osc 2 Frequency Semi: 0 semitones"},
        {69, 1.0f, 560, 170, "Osc 3 Frequency Semi: 0 semitones"},
    };
    for (const Case& c : cases) {
        host.setParameter(c.mode_parameter, c.mode);
        send(WM_MOUSEMOVE, c.x, c.y);
        EXPECT_EQ(textAfterTick(c.x, c.y), c.text);
    }
    // Switched under a resting pointer: the hidden knob gives no tooltip.
    host.setParameter(69, 0.0f);
    EXPECT_EQ(textAfterTick(560, 170), "");
}
