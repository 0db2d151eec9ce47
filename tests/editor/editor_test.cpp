// The editor object in-process: its controls as built, the parameter refresh,
// the knobs that share one place, the repaint check, the picture it paints and
// the host notifications of its mouse gestures and the MIDI learn commands.
#include "tests/editor/editor_fixture.h"

#include "params/parameters.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using Editor = EditorFixture;

} // namespace

TEST_F(Editor, ControlsStartAtTheirDefaultsWithTheirSizesAndSensitivities) {
    ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 564);
    EXPECT_EQ(rect->right, 1024);
    EXPECT_STREQ(editor->program_name, "Default");
    EXPECT_EQ(editor->window, nullptr);

    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const control_layout_t& c = controlLayout[slot];
        if (c.kind == control_kind::selector) {
            ASSERT_NE(editor->selectorAt(slot), nullptr) << slot;
            EXPECT_EQ(editor->knobAt(slot), nullptr) << slot;
            EXPECT_EQ(editor->selectorAt(slot)->selected, c.default_step) << slot;
            EXPECT_EQ(editor->selectorAt(slot)->item_count, c.steps) << slot;
            continue;
        }
        ASSERT_NE(editor->knobAt(slot), nullptr) << slot;
        const knob_t& k = *editor->knobAt(slot);
        EXPECT_EQ(k.value, controlDefaultValue(c)) << slot;
        if (c.stepped) {
            EXPECT_EQ(k.step, c.default_step) << slot;
        }
        EXPECT_EQ(k.sensitivity, slot == 1 || slot == 2 ? 0.009f : 0.006f) << slot;
        EXPECT_EQ(k.drawn_frame, -1) << slot;
        EXPECT_EQ(k.anchor_y, -1) << slot;
        // The strip is loaded at the frame width and all frames' height.
        ASSERT_NE(k.strip, nullptr) << slot;
        BITMAP info{};
        ASSERT_EQ(GetObjectA(k.strip, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, c.w) << slot;
        EXPECT_EQ(info.bmHeight, c.frames * c.h) << slot;
    }
    EXPECT_EQ(knob(4).value, 6.0f / 19.0f);
    EXPECT_EQ(knob(16).value, 0.4f);
}

TEST_F(Editor, SelectorItemsAreTheParameterValueTexts) {
    struct Case {
        int32_t parameter;
        int32_t item;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "1"},
        {0, 11, "12"},
        {0, 23, "24"},
        {56, 0, "Off"},
        {56, 3, "Noise"},
        {56, 14, "Osc 2"},
        {57, 0, "LFO Rate"},
        {57, 8, "Master Vol"},
        {58, 8, "On Amt"},
        {58, 9, "On Bus"},
        {61, 8, "MW Bus"},
        {61, 9, "On Amt"},
        {61, 35, "Master Vol"},
        {62, 3, "4"},
        {64, 5, "Drive III"},
        {65, 2, "Pink"},
        {66, 2, "Retrigger"},
        {67, 3, "Single"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(selector(c.parameter).items[c.item], c.text) << c.parameter << " " << c.item;
    // No placeholder is left anywhere.
    for (int32_t slot = 0; slot < kControlCount; ++slot)
        if (selector_t* s = editor->selectorAt(slot)) {
            for (int32_t i = 0; i < s->item_count; ++i)
                EXPECT_NE(std::strncmp(s->items[i], "Test ", 5), 0) << slot << " " << i;
        }
}

TEST_F(Editor, ParameterChangedMovesTheParametersControl) {
    struct Case {
        int32_t parameter;
        float value;
        float expectedValue;  // knobs
        int32_t expectedStep; // stepped knobs and selectors
    };
    const Case cases[] = {
        {0, 0.5f, 0.0f, 12},         // 11.5 + 0.5: item "13"
        {58, 1.0f / 35.0f, 0.0f, 1}, // "Constant"
        {56, 1.0f, 0.0f, 14},
        {40, 0.3f, 0.3f, -1}, // continuous: value only
        {4, 6.0f / 19.0f, 6.0f / 19.0f, 6},
        {5, 1.0f, 1.0f, 3},
        {21, 0.5f, 0.5f, 7},
        {71, 0.0f, 0.0f, 0},
        {45, 0.49f, 0.49f, 0},
        {45, 0.5f, 0.5f, 1},
        {69, 0.75f, 0.75f, 2},
    };
    for (const Case& c : cases) {
        editor->parameterChanged(c.parameter, c.value);
        const int32_t slot = controlSlot(c.parameter);
        if (selector_t* s = editor->selectorAt(slot)) {
            EXPECT_EQ(s->selected, c.expectedStep) << c.parameter;
            continue;
        }
        const knob_t& k = *editor->knobAt(slot);
        EXPECT_EQ(k.value, c.expectedValue) << c.parameter;
        if (c.expectedStep >= 0) {
            EXPECT_EQ(k.step, c.expectedStep) << c.parameter;
        }
    }
    // The frame follows at the next drawing; nothing drawn is touched now.
    EXPECT_EQ(knob(4).drawn_frame, -1);
    EXPECT_EQ(knob(4).frameToDraw(), 21);
}

TEST_F(Editor, ParametersWithoutAControlChangeNothing) {
    auto snapshot = [this] {
        std::string values;
        for (int32_t slot = 0; slot < kControlCount; ++slot) {
            if (const knob_t* k = editor->knobAt(slot))
                values += std::to_string(k->value) + "/" + std::to_string(k->step) + " ";
            else
                values += std::to_string(editor->selectorAt(slot)->selected) + " ";
        }
        return values;
    };
    const std::string before = snapshot();
    for (int32_t parameter : {43, 70, 72, 73, 74, 75, 76, -1})
        editor->parameterChanged(parameter, 0.9f);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Editor, ValuesOutsideTheRangeShowTheNearestEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int32_t parameter;
        float value;
        float expectedValue;
        int32_t expectedStep;
    };
    for (const Case c :
         {Case{40, 1.5f, 1.0f, -1}, Case{40, -0.5f, 0.0f, -1}, Case{40, nan, 0.0f, -1},
          Case{5, 7.0f, 1.0f, 3}, Case{5, -3.0f, 0.0f, 0}, Case{0, 2.0f, 0.0f, 23},
          Case{0, -1e30f, 0.0f, 0}, Case{64, nan, 0.0f, 0}}) {
        editor->parameterChanged(c.parameter, c.value);
        const int32_t slot = controlSlot(c.parameter);
        if (selector_t* s = editor->selectorAt(slot)) {
            EXPECT_EQ(s->selected, c.expectedStep) << c.parameter << " " << c.value;
            continue;
        }
        EXPECT_EQ(editor->knobAt(slot)->value, c.expectedValue) << c.parameter << " " << c.value;
        if (c.expectedStep >= 0) {
            EXPECT_EQ(editor->knobAt(slot)->step, c.expectedStep) << c.parameter;
        }
    }
}

TEST_F(Editor, ModeSwitchesPickOneKnobOfEachSharedPlace) {
    struct Case {
        int32_t mode;    // parameter of the switch
        float value;     // its normalized value
        int32_t visible; // the one knob shown
        std::vector<int32_t> group;
    };
    const Case cases[] = {
        {5, 0.0f, 3, {3, 4}},         {5, 2.0f / 3.0f, 3, {3, 4}},  {5, 1.0f, 4, {3, 4}},
        {68, 0.0f, 19, {19, 20, 21}}, {68, 0.5f, 20, {19, 20, 21}}, {68, 1.0f, 21, {19, 20, 21}},
        {69, 0.0f, 24, {24, 25, 26}}, {69, 0.5f, 25, {24, 25, 26}}, {69, 1.0f, 26, {24, 25, 26}},
    };
    for (const Case& c : cases) {
        editor->parameterChanged(c.mode, c.value);
        for (int32_t parameter : c.group)
            EXPECT_EQ(editor->controlVisible(controlSlot(parameter)), parameter == c.visible)
                << "mode " << c.mode << " = " << c.value << ", knob " << parameter;
    }
    // Every control outside the groups is always shown.
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const int32_t p = controlLayout[slot].parameter;
        if (p == 3 || p == 4 || (p >= 19 && p <= 21) || (p >= 24 && p <= 26)) continue;
        EXPECT_TRUE(editor->controlVisible(slot)) << p;
    }
}

TEST_F(Editor, RepaintCheckSeesEveryKnobIncludingHiddenOnes) {
    EXPECT_TRUE(editor->needsRepaint()); // nothing drawn yet
    paintPicture();
    // LFO Rate Synced and the Fine and Semi knobs are hidden by default and were
    // never drawn.
    EXPECT_EQ(knob(4).drawn_frame, -1);
    EXPECT_EQ(knob(20).drawn_frame, -1);
    EXPECT_TRUE(editor->needsRepaint());
    // With every hidden knob given a frame, the check answers whether a value moved.
    for (int32_t slot = 0; slot < kControlCount; ++slot)
        if (knob_t* k = editor->knobAt(slot)) k->drawn_frame = k->continuousFrame();
    EXPECT_FALSE(editor->needsRepaint());
    editor->parameterChanged(40, 0.5f); // Cutoff 0.75 -> 0.5: frame 49 -> 33
    EXPECT_TRUE(editor->needsRepaint());
    paintPicture();
    EXPECT_FALSE(editor->needsRepaint());
    // A value change within one frame asks for nothing.
    editor->parameterChanged(40, 0.501f);
    EXPECT_FALSE(editor->needsRepaint());
}

TEST_F(Editor, PaintDrawsTheFramesTheValuesCallFor) {
    paintPicture();
    EXPECT_EQ(knob(40).drawn_frame, 49); // Cutoff at 0.75
    EXPECT_EQ(knob(33).drawn_frame, 1);  // Osc 1 On
    EXPECT_EQ(knob(3).drawn_frame, 16);  // LFO Rate at 0.25
    editor->parameterChanged(5, 1.0f);   // LFO Sync: Sync
    paintPicture();
    EXPECT_EQ(knob(4).drawn_frame, 21); // LFO Rate Synced at step 6
    EXPECT_EQ(knob(5).drawn_frame, 3);
}

TEST_F(Editor, PictureChangesWhereAKnobTheLedOrTheNameChanges) {
    const std::vector<uint32_t> start = paintPicture();
    // Painted over the whole window: the background is not one colour.
    std::size_t differing = 0;
    for (uint32_t pixel : start)
        differing += (pixel & 0xffffff) != (start[0] & 0xffffff);
    EXPECT_GT(differing, start.size() / 4);

    editor->parameterChanged(40, 0.0f); // Cutoff, at 721, 48
    const std::vector<uint32_t> knobMoved = paintPicture();
    EXPECT_TRUE(regionDiffers(start, knobMoved, 721, 48, 80, 80));
    EXPECT_FALSE(regionDiffers(start, knobMoved, 805, 48, 80, 80)); // its neighbour

    EXPECT_FALSE(regionDiffers(start, knobMoved, 642, 3, 25, 24));
    editor->showActivity(10);
    const std::vector<uint32_t> lit = paintPicture();
    EXPECT_TRUE(regionDiffers(knobMoved, lit, 642, 3, 25, 24));
    editor->showActivity(0);
    EXPECT_FALSE(regionDiffers(knobMoved, paintPicture(), 642, 3, 25, 24));

    std::strcpy(editor->program_name, "Bass - Something Else");
    const std::vector<uint32_t> renamed = paintPicture();
    EXPECT_TRUE(regionDiffers(knobMoved, renamed, 354, 32, 194, 22));

    editor->parameterChanged(67, 1.0f); // Keyboard Mode: "Single" instead of "Last"
    EXPECT_TRUE(regionDiffers(renamed, paintPicture(), 559, 534, 70, 18));
}

TEST_F(Editor, ANameFillingTheWholeBoxIsDrawnWithinIt) {
    const std::vector<uint32_t> named = paintPicture();
    std::memset(editor->program_name, 'W', editor_t::kProgramNameSize); // no terminator
    const std::vector<uint32_t> full = paintPicture();
    EXPECT_EQ(editor->program_name[editor_t::kProgramNameSize], '\0');
    EXPECT_TRUE(regionDiffers(named, full, 354, 32, 194, 22));
    // Clipped to the box: the picture beside it is untouched.
    EXPECT_FALSE(regionDiffers(named, full, 250, 32, 100, 22));
    EXPECT_FALSE(regionDiffers(named, full, 552, 32, 4, 22));
}

namespace {

constexpr RECT kNameBox{354, 32, 548, 54};

} // namespace

TEST_F(Editor, ANameBoxTooNarrowShowsTheNamesBeginningAndAnEllipsis) {
    // The box as a name was always drawn: centred alone in the editor's font,
    // over the picture of an empty box.
    const auto centredAlone = [&](const std::string& name) {
        std::strcpy(editor->program_name, "");
        return paintPicture([&](HDC dc) {
            HFONT font = createEditorFont();
            HGDIOBJ previous = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            RECT box = kNameBox;
            DrawTextA(dc, name.c_str(), static_cast<int>(name.size()), &box,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SelectObject(dc, previous);
            DeleteObject(font);
        });
    };
    const auto boxShowing = [&](const std::string& name) {
        std::strcpy(editor->program_name, name.c_str());
        return paintPicture();
    };
    const auto same = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        return !regionDiffers(a, b, 0, 0, editor_t::kWidth, editor_t::kHeight);
    };

    // Names that fit are drawn as they always were, up to one that fills the
    // box to its last whole character (32 of 6 pixels in 194).
    for (const std::string name :
         {"Default", "Bass - Something Else", "FX - 32 characters, fits the box"})
        EXPECT_TRUE(same(boxShowing(name), centredAlone(name))) << name;

    // The longest factory name, 210 pixels: its beginning, then "...", in
    // place of the middle of it cut at both ends.
    const std::string longest = "Electro Bass - Yet Another House LR";
    const std::vector<uint32_t> shown = boxShowing(longest);
    EXPECT_FALSE(same(shown, centredAlone(longest)));
    size_t kept = 0;
    for (size_t n = std::string("Electro Bass").size(); n < longest.size() && kept == 0; ++n)
        if (same(shown, centredAlone(longest.substr(0, n) + "..."))) kept = n;
    EXPECT_GT(kept, 0u) << "no beginning of the name with an ellipsis matches the box";
}

TEST_F(Editor, KnobDragSendsBeginEditAValuePerMoveAndEndEdit) {
    knob_t& cutoff = knob(40); // 721, 48, 80 x 80
    editor->click_x = 760;
    editor->click_y = 90;
    editor->cursor_screen_y = 500;
    editor->onLeftButtonDown();
    EXPECT_TRUE(cutoff.pressed);
    EXPECT_EQ(cutoff.anchor_y, 500);
    for (int32_t y : {490, 480, 480}) {
        editor->cursor_screen_y = y;
        editor->onMouseMove();
    }
    editor->onLeftButtonUp();
    EXPECT_FALSE(cutoff.pressed);
    const float first = 0.75f + 10 * 0.006f;
    const float second = first + 10 * 0.006f;
    const std::vector<HostCall> expected = {
        {Request::BeginEdit, 40, 0.0f},  {Request::Automate, 40, first},
        {Request::Automate, 40, second}, {Request::Automate, 40, second},
        {Request::EndEdit, 40, 0.0f},
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].request, expected[i].request) << i;
        EXPECT_EQ(calls[i].index, expected[i].index) << i;
        EXPECT_NEAR(calls[i].value, expected[i].value, 1e-6f) << i;
    }
}

TEST_F(Editor, PressesOnEdgesHiddenKnobsOrTheBackgroundSendNothing) {
    knob(40).learn_mark = true;
    selector(64).learn_mark = true;
    struct Case {
        int32_t x, y;
    };
    // Cutoff's left and top edges, one past its right and bottom; the hidden
    // LFO Rate Synced under LFO Rate's place is not hit either (LFO Rate is).
    for (const Case c : {Case{721, 90}, Case{760, 48}, Case{801, 90}, Case{760, 128}, Case{5, 5},
                         Case{65535, 65535}}) {
        editor->click_x = c.x;
        editor->click_y = c.y;
        editor->onLeftButtonDown();
        editor->onLeftButtonUp();
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(knob(40).learn_mark);
    EXPECT_FALSE(selector(64).learn_mark);

    editor->click_x = 90;
    editor->click_y = 170;
    editor->onLeftButtonDown();
    EXPECT_TRUE(knob(3).pressed);
    EXPECT_FALSE(knob(4).pressed);
    editor->onLeftButtonUp();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (HostCall{Request::BeginEdit, 3, 0.0f}));
    EXPECT_EQ(calls[1], (HostCall{Request::EndEdit, 3, 0.0f}));
}

TEST_F(Editor, PitchBendWheelSpringsBackAtRelease) {
    knob_t& wheel = knob(1); // 94, 24, 40 x 75
    editor->click_x = 110;
    editor->click_y = 60;
    editor->cursor_screen_y = 300;
    editor->onLeftButtonDown();
    editor->cursor_screen_y = 280;
    editor->onMouseMove();
    EXPECT_NEAR(wheel.value, 0.5f + 20 * 0.009f, 1e-6f);
    editor->onLeftButtonUp();
    EXPECT_EQ(wheel.value, 0.5f);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2], (HostCall{Request::Automate, 1, 0.5f}));
    EXPECT_EQ(calls[3], (HostCall{Request::EndEdit, 1, 0.0f}));
}

TEST_F(Editor, SteppedKnobsTellTheHostTheirStep) {
    // LFO Rate Synced in view, at step 6: a drag of 2 px keeps the step.
    editor->parameterChanged(5, 1.0f);
    editor->click_x = 90;
    editor->click_y = 170;
    editor->cursor_screen_y = 400;
    editor->onLeftButtonDown();
    EXPECT_TRUE(knob(4).pressed);
    editor->cursor_screen_y = 398;
    editor->onMouseMove();
    editor->onLeftButtonUp();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], (HostCall{Request::Automate, 4, 6.0f / 19.0f}));
}

TEST_F(Editor, ControlKeyResetsTheDraggedKnobWithoutMovingItsAnchor) {
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    knob_t& semi = knob(21);
    editor->parameterChanged(68, 1.0f); // Osc 2 Semi in view
    editor->parameterChanged(21, 1.0f);
    editor->click_x = 470;
    editor->click_y = 170;
    editor->cursor_screen_y = 300;
    editor->onLeftButtonDown();
    ASSERT_TRUE(semi.pressed);
    BYTE held[256];
    std::memcpy(held, keys, sizeof held);
    held[VK_CONTROL] = 0x80;
    ASSERT_TRUE(SetKeyboardState(held));
    editor->cursor_screen_y = 250;
    editor->onMouseMove();
    ASSERT_TRUE(SetKeyboardState(keys));
    EXPECT_EQ(semi.step, 7);
    EXPECT_EQ(semi.value, 0.5f);
    EXPECT_EQ(semi.anchor_y, 300);
    editor->onLeftButtonUp();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], (HostCall{Request::Automate, 21, 0.5f}));
}

TEST_F(Editor, SelectorChoiceArrivesAsACommandAndEndsTheEdit) {
    selector_t& circuit = selector(64);
    circuit.menu_pending = true; // as its popup leaves it
    editor->onCommand(4);
    EXPECT_EQ(circuit.selected, 4);
    EXPECT_FALSE(circuit.menu_pending);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (HostCall{Request::Automate, 64, 4.0f / 5.0f}));
    EXPECT_EQ(calls[1], (HostCall{Request::EndEdit, 64, 0.0f}));

    // An identifier beyond its list ends the edit without a choice.
    calls.clear();
    circuit.menu_pending = true;
    editor->onCommand(200);
    EXPECT_EQ(circuit.selected, 4);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (HostCall{Request::EndEdit, 64, 0.0f}));

    // A pending popup closed without a choice ends its edit at the next press.
    calls.clear();
    circuit.menu_pending = true;
    editor->click_x = 5;
    editor->click_y = 5;
    editor->onLeftButtonDown();
    EXPECT_FALSE(circuit.menu_pending);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (HostCall{Request::EndEdit, 64, 0.0f}));
}

TEST_F(Editor, HoverFollowsThePointerOverVisibleControlsOnly) {
    editor->mouse_x = 90; // LFO Rate's place
    editor->mouse_y = 170;
    editor->onMouseMove();
    EXPECT_TRUE(knob(3).hover);
    EXPECT_FALSE(knob(4).hover);
    editor->mouse_x = 600; // Gate Source
    editor->mouse_y = 520;
    editor->onMouseMove();
    EXPECT_FALSE(knob(3).hover);
    EXPECT_TRUE(selector(66).hover);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Editor, APendingSelectorEditEndsInControlOrderWithTheNextPress) {
    struct Case {
        int32_t x, y; // a knob before or after Filter Circuit in control order
        int32_t knob;
        bool knobFirst;
    };
    for (const Case c : {Case{760, 90, 40, true}, Case{680, 540, 68, false}}) {
        calls.clear();
        selector(64).menu_pending = true;
        editor->click_x = c.x;
        editor->click_y = c.y;
        editor->onLeftButtonDown();
        editor->onLeftButtonUp();
        ASSERT_EQ(calls.size(), 3u) << c.knob;
        const HostCall knobBegin{Request::BeginEdit, c.knob, 0.0f};
        const HostCall selectorEnd{Request::EndEdit, 64, 0.0f};
        EXPECT_EQ(calls[0], c.knobFirst ? knobBegin : selectorEnd) << c.knob;
        EXPECT_EQ(calls[1], c.knobFirst ? selectorEnd : knobBegin) << c.knob;
        EXPECT_EQ(calls[2], (HostCall{Request::EndEdit, c.knob, 0.0f})) << c.knob;
    }
}

TEST_F(Editor, LearnCommandsArmTheMarkedVisibleControlsParameter) {
    struct Case {
        const char* what;
        int32_t parameter; // the marked control's
        int32_t id;        // 0 "MIDI Learn", any other "MIDI Forget"
        std::vector<int32_t> learn, forget;
        bool markStays;
    };
    const Case cases[] = {
        {"knob, learn", 40, 0, {40}, {}, true},
        {"knob, forget", 40, 1, {}, {40}, true},
        {"selector, learn", 64, 0, {64}, {}, false},
        {"selector, forget", 64, 7, {}, {64}, false},
        // LFO Rate Synced is hidden while LFO Sync is at Free.
        {"hidden knob", 4, 0, {}, {}, false},
    };
    auto mark = [this](int32_t parameter) -> bool& {
        const int32_t slot = controlSlot(parameter);
        return editor->knobAt(slot) ? editor->knobAt(slot)->learn_mark
                                    : editor->selectorAt(slot)->learn_mark;
    };
    for (const Case& c : cases) {
        host.learnArmed.clear();
        host.forgetArmed.clear();
        mark(c.parameter) = true;
        editor->onCommand(c.id);
        EXPECT_EQ(host.learnArmed, c.learn) << c.what;
        EXPECT_EQ(host.forgetArmed, c.forget) << c.what;
        EXPECT_EQ(mark(c.parameter), c.markStays) << c.what;
        mark(c.parameter) = false;
    }
    // A command that armed a control does not choose for a pending selector:
    // its edit ends with the item it had.
    selector_t& circuit = selector(64);
    circuit.menu_pending = true;
    host.learnArmed.clear();
    mark(40) = true;
    editor->onCommand(0);
    EXPECT_EQ(host.learnArmed, std::vector<int32_t>{40});
    EXPECT_EQ(circuit.selected, 0);
    EXPECT_FALSE(circuit.menu_pending);
    EXPECT_EQ(calls, (std::vector<HostCall>{{Request::EndEdit, 64, 0.0f}}));
}
