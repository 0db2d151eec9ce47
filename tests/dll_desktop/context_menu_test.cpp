// A control's right-button menu in the real editor window: where it opens and
// what it offers, which parameter each choice arms, and the presses and
// commands that must arm nothing.
#include "tests/dll/editor_driving.h"

#include <string>
#include <vector>

using namespace editor_driving;

namespace {

class ContextMenu : public OpenEditor {
protected:
    void disarm() {
        synth().armMidiLearn(-1);
        synth().armMidiForget(-1);
    }
    bool anyLearnMark() {
        for (int32_t slot = 0; slot < kControlCount; ++slot)
            if (editor().knobAt(slot) ? editor().knobAt(slot)->learn_mark
                                      : editor().selectorAt(slot)->learn_mark)
                return true;
        return false;
    }
};

} // namespace

TEST_F(ContextMenu, OpensAboveThePointerWithLearnAndForget) {
    showOnTop();
    ValidateRect(window, nullptr);
    const MenuSeen seen = rightClick(760, 255, kCancel); // Resonance
    ASSERT_EQ(seen.items, 2);
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"MIDI Learn", "MIDI Forget"}));
    EXPECT_EQ(seen.ids, (std::vector<UINT>{0, 1}));
    const POINT pointer = screen(760, 255);
    EXPECT_EQ(seen.rect.left, pointer.x);
    EXPECT_EQ(seen.rect.bottom, pointer.y);

    // Closed without a choice: nothing armed, the host told nothing, the
    // picture not repainted; the mark stays until the next press.
    EXPECT_EQ(synth().synthCore().learnArmed(), -1);
    EXPECT_EQ(synth().synthCore().forgetArmed(), -1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    EXPECT_TRUE(knob(42).learn_mark);
}

TEST_F(ContextMenu, EachChoiceArmsTheParameterOfTheControlUnderThePointer) {
    struct Case {
        int32_t mode_parameter; // a switch set first, or -1
        float mode;
        int x, y;
        bool learn;
        int32_t parameter;
    };
    const Case cases[] = {
        {-1, 0.0f, 296, 43, true, 0},    // Pitch Bend Range selector
        {5, 0.0f, 90, 170, true, 3},     // LFO Rate
        {5, 1.0f, 90, 170, true, 4},     // LFO Rate Synced in the same place
        {69, 1.0f, 560, 170, false, 26}, // Osc 3 Frequency Semi
        {69, 0.5f, 560, 170, true, 25},  // Osc 3 Frequency Fine
        {-1, 0.0f, 594, 543, false, 67}, // Keyboard Mode selector
        {-1, 0.0f, 911, 539, false, 71}, // Release On, the last control
        {-1, 0.0f, 125, 47, true, 1},    // Pitch Bend wheel
    };
    for (const Case& c : cases) {
        disarm();
        if (c.mode_parameter >= 0) host.setParameter(c.mode_parameter, c.mode);
        const MenuSeen seen = rightClick(c.x, c.y, c.learn ? kChooseLearn : kChooseForget);
        EXPECT_EQ(seen.items, 2) << c.parameter;
        EXPECT_EQ(synth().synthCore().learnArmed(), c.learn ? c.parameter : -1) << c.parameter;
        EXPECT_EQ(synth().synthCore().forgetArmed(), c.learn ? -1 : c.parameter) << c.parameter;
    }
    EXPECT_FALSE(selector(67).learn_mark) << "a selector's mark is spent by its command";
    EXPECT_TRUE(host.callsOf(audioMasterAutomate).empty());
}

TEST_F(ContextMenu, LaterChoicesReplaceTheArmedParameterOfTheirKindOnly) {
    rightClick(927, 427, kChooseLearn);  // Master Volume
    rightClick(845, 260, kChooseForget); // Filter Sustain
    EXPECT_EQ(synth().synthCore().learnArmed(), 55);
    EXPECT_EQ(synth().synthCore().forgetArmed(), 48);
    rightClick(845, 170, kChooseLearn); // Filter Decay
    EXPECT_EQ(synth().synthCore().learnArmed(), 47);
    EXPECT_EQ(synth().synthCore().forgetArmed(), 48);
}

TEST_F(ContextMenu, NoMenuOffTheControlsAndEveryMarkCleared) {
    struct Place {
        int x, y;
    };
    // Background, program name, the first and last pixel rows and columns of
    // the Resonance knob at 721, 218, 80 x 80.
    for (const Place p : {Place{10, 10}, Place{450, 43}, Place{721, 250}, Place{801, 250},
                          Place{760, 218}, Place{760, 298}}) {
        rightClick(760, 255, kCancel);
        ASSERT_TRUE(knob(42).learn_mark);
        EXPECT_EQ(rightClick(p.x, p.y, kCancel).items, -1) << p.x << "," << p.y;
        EXPECT_FALSE(anyLearnMark()) << p.x << "," << p.y;
    }
    // Even a command arriving now arms nothing.
    SendMessageA(window, WM_COMMAND, 0, 0);
    EXPECT_EQ(synth().synthCore().learnArmed(), -1);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ContextMenu, ARightPressLeavesADragAndAPendingSelectorEditAsTheyAre) {
    send(WM_LBUTTONDOWN, 90, 420); // Glide Rate
    rightClick(760, 255, kChooseLearn);
    EXPECT_TRUE(knob(7).pressed);
    EXPECT_EQ(synth().synthCore().learnArmed(), 42);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(host.calls[0].index, 7);
}

TEST_F(ContextMenu, AChoiceEndsAPendingSelectorEditWithoutChangingIt) {
    // A Filter Circuit popup closed without a choice leaves its edit open.
    selector(64).menu_pending = true;
    const int32_t before = selector(64).selected;
    rightClick(760, 255, kChooseForget);
    EXPECT_EQ(synth().synthCore().forgetArmed(), 42);
    EXPECT_EQ(selector(64).selected, before);
    EXPECT_FALSE(selector(64).menu_pending);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterEndEdit);
    EXPECT_EQ(host.calls[0].index, 64);
}

TEST_F(ContextMenu, AChoiceIsNoProgramChoiceEvenWithTheProgramMenuStillMarked) {
    editor().program_menu_pending = true; // a program menu closed without a choice
    rightClick(760, 255, kChooseForget);  // the command's id is 1
    EXPECT_EQ(synth().synthCore().forgetArmed(), 42);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    EXPECT_FALSE(editor().program_menu_pending);
}

TEST_F(ContextMenu, AKnobHiddenAfterItsMenuClosedArmsNothingLater) {
    rightClick(90, 170, kCancel); // LFO Rate, menu closed without a choice
    ASSERT_TRUE(knob(3).learn_mark);
    host.setParameter(5, 1.0f); // the host hides it behind LFO Rate Synced
    // A later Gate Source choice is only that.
    selector(66).menu_pending = true;
    SendMessageA(window, WM_COMMAND, 2, 0);
    EXPECT_EQ(synth().synthCore().learnArmed(), -1);
    EXPECT_EQ(synth().synthCore().forgetArmed(), -1);
    EXPECT_EQ(selector(66).selected, 2);
    EXPECT_EQ(host.getParameter(66), 1.0f);
    EXPECT_FALSE(knob(3).learn_mark);
}
