// A control's right-button menu in the real editor window: where it opens and
// what it offers, which parameter each choice arms, and the presses and
// commands that must arm nothing. What a choice armed shows in what the next
// controller message does, as the host and the user's registry see it.
#include "tests/dll/editor_driving.h"
#include "tests/dll_registry/learned_cc_registry.h"

#include <string>
#include <vector>

using namespace editor_driving;
using namespace learned_cc_registry;

namespace {

constexpr int kResonanceX = 760, kResonanceY = 255;         // Resonance knob, parameter 42
constexpr int kFilterCircuitX = 469, kFilterCircuitY = 543; // selector of parameter 64
constexpr int kGateSourceX = 594, kGateSourceY = 520;       // selector of parameter 66
constexpr int kNameBoxX = 450, kNameBoxY = 43;

class ContextMenu : public OpenEditor {
protected:
    // The instance goes before the registry is put back as the test found it.
    void TearDown() override { host.close(); }

    // A command as a menu choice sends it, then what it armed.
    Armed command(WPARAM id) {
        SendMessageA(window, WM_COMMAND, id, 0);
        return probeArming(host);
    }

    Guard registry;
};

} // namespace

TEST_F(ContextMenu, OpensAboveThePointerWithLearnAndForget) {
    showOnTop();
    ValidateRect(window, nullptr);
    const MenuSeen seen = rightClick(kResonanceX, kResonanceY, kCancel);
    ASSERT_EQ(seen.items, 2);
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"MIDI Learn", "MIDI Forget"}));
    EXPECT_EQ(seen.ids, (std::vector<UINT>{0, 1}));
    const POINT pointer = screen(kResonanceX, kResonanceY);
    EXPECT_EQ(seen.rect.left, pointer.x);
    EXPECT_EQ(seen.rect.bottom, pointer.y);

    // Closed without a choice: the host told nothing, the picture not
    // repainted, nothing armed; the mark stays until the next press, so a
    // later learn command still reaches the knob.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    EXPECT_EQ(probeArming(host), kNothingArmed);
    EXPECT_EQ(command(0), learnArmed(42));
}

TEST_F(ContextMenu, EachChoiceArmsTheParameterOfTheControlUnderThePointer) {
    struct Case {
        int32_t mode_parameter; // a switch set first, or -1
        float mode;
        int x, y;
        bool learn;
        int32_t parameter;
    };
    // Which parameter a forget was armed for shows nowhere: a forget unbinds
    // the controller that arrives, whatever parameter it moved.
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
        if (c.mode_parameter >= 0) host.setParameter(c.mode_parameter, c.mode);
        const std::size_t before = host.calls.size();
        const MenuSeen seen = rightClick(c.x, c.y, c.learn ? kChooseLearn : kChooseForget);
        EXPECT_EQ(seen.items, 2) << c.parameter;
        EXPECT_EQ(host.calls.size(), before) << "the choice alone tells the host nothing";
        EXPECT_EQ(probeArming(host), c.learn ? learnArmed(c.parameter) : kForgetArmed)
            << c.parameter;
    }
    // A selector's mark is spent by its command, a knob keeps its own.
    rightClick(594, 543, kChooseForget); // Keyboard Mode selector
    ASSERT_EQ(probeArming(host), kForgetArmed);
    EXPECT_EQ(command(0), kNothingArmed) << "a selector's mark is spent by its command";
    rightClick(kResonanceX, kResonanceY, kChooseForget);
    ASSERT_EQ(probeArming(host), kForgetArmed);
    EXPECT_EQ(command(0), learnArmed(42)) << "a knob's mark stays";
}

TEST_F(ContextMenu, LaterChoicesReplaceTheArmedParameterOfTheirKindOnly) {
    rightClick(927, 427, kChooseLearn);  // Master Volume
    rightClick(845, 260, kChooseForget); // Filter Sustain
    rightClick(845, 170, kChooseLearn);  // Filter Decay
    // Learn and forget both armed: the controller that arrives ends unbound.
    EXPECT_EQ(probeArming(host), kForgetArmed);
    rightClick(927, 427, kChooseLearn); // Master Volume
    rightClick(845, 170, kChooseLearn); // Filter Decay replaces it
    EXPECT_EQ(probeArming(host), learnArmed(47));
}

TEST_F(ContextMenu, NoMenuOffTheControlsAndEveryMarkCleared) {
    struct Place {
        int x, y;
    };
    // Background, program name, the first and last pixel rows and columns of
    // the Resonance knob at 721, 218, 80 x 80.
    for (const Place p : {Place{10, 10}, Place{450, 43}, Place{721, 250}, Place{801, 250},
                          Place{760, 218}, Place{760, 298}}) {
        rightClick(kResonanceX, kResonanceY, kCancel);
        EXPECT_EQ(rightClick(p.x, p.y, kCancel).items, -1) << p.x << "," << p.y;
        // Even a command arriving now arms nothing.
        host.clearCalls();
        SendMessageA(window, WM_COMMAND, 0, 0);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(probeArming(host), kNothingArmed) << p.x << "," << p.y;
    }
}

TEST_F(ContextMenu, ARightPressLeavesADragAndAPendingSelectorEditAsTheyAre) {
    send(WM_LBUTTONDOWN, 90, 420); // Glide Rate
    rightClick(kResonanceX, kResonanceY, kChooseLearn);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(host.calls[0].index, 7);
    EXPECT_EQ(probeArming(host), learnArmed(42));
    // The knob is still held: the next move drags it, the release ends it.
    host.clearCalls();
    send(WM_MOUSEMOVE, 90, 380);
    send(WM_LBUTTONUP, 90, 380);
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(host.calls[0].index, 7);
    EXPECT_EQ(host.calls[1].opcode, audioMasterEndEdit);
    EXPECT_EQ(host.calls[1].index, 7);
}

TEST_F(ContextMenu, AChoiceEndsAPendingSelectorEditWithoutChangingIt) {
    // A Filter Circuit popup closed without a choice leaves its edit open.
    ASSERT_GT(leftClick(kFilterCircuitX, kFilterCircuitY, kCancel).items, 0);
    ASSERT_EQ(host.calls.size(), 1u);
    ASSERT_EQ(host.calls[0].opcode, audioMasterBeginEdit);
    host.clearCalls();
    const float before = host.getParameter(64);
    rightClick(kResonanceX, kResonanceY, kChooseForget);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterEndEdit);
    EXPECT_EQ(host.calls[0].index, 64);
    EXPECT_EQ(host.getParameter(64), before);
    EXPECT_EQ(probeArming(host), kForgetArmed);
    // The edit is over: the next press ends nothing more.
    host.clearCalls();
    send(WM_LBUTTONDOWN, 5, 5);
    send(WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ContextMenu, AChoiceIsNoProgramChoiceAfterTheProgramMenuClosedUnchosen) {
    // A program menu closed without a choice, which ends its mark.
    ASSERT_GT(leftClick(kNameBoxX, kNameBoxY, kCancel).items, 0);
    rightClick(kResonanceX, kResonanceY, kChooseForget); // the command's id is 1
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    EXPECT_EQ(probeArming(host), kForgetArmed);
    // The program menu is no longer due: a later command chooses no program.
    SendMessageA(window, WM_COMMAND, 5, 0);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
}

TEST_F(ContextMenu, AKnobHiddenAfterItsMenuClosedArmsNothingLater) {
    rightClick(90, 170, kCancel); // LFO Rate, menu closed without a choice
    ASSERT_EQ(command(0), learnArmed(3)) << "the knob is marked";
    host.setParameter(5, 1.0f); // the host hides it behind LFO Rate Synced
    // A Gate Source popup closed without a choice; a later choice of it is
    // only that.
    ASSERT_GT(leftClick(kGateSourceX, kGateSourceY, kCancel).items, 0);
    SendMessageA(window, WM_COMMAND, 2, 0);
    EXPECT_EQ(host.getParameter(66), 1.0f);
    EXPECT_EQ(probeArming(host), kNothingArmed);
    // Shown again, the knob has lost its mark.
    host.setParameter(5, 0.0f);
    EXPECT_EQ(command(0), kNothingArmed);
}
