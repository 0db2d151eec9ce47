// The right-button menu of a control: it arms MIDI learn or MIDI forget for
// the control's parameter, and the plug-in completes either when the next
// controller message arrives. The menu only marks the control that was hit; its
// choice comes back later as a command, which the marks route to the control.
#include "editor/editor.h"

namespace {

constexpr UINT kLearnItem = 0;
constexpr UINT kForgetItem = 1;
constexpr const char* kLearnText = "MIDI Learn";
constexpr const char* kForgetText = "MIDI Forget";

} // namespace

void editor_t::showMidiLearnMenu() {
    bool hit = false;
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        // A hidden knob loses any mark it kept from before it was hidden, so
        // that after this press only the control under the pointer is marked.
        const bool mark =
            controlVisible(slot) &&
            (controls[slot].knob ? controls[slot].knob->contains(click_x, click_y)
                                 : controls[slot].selector->contains(click_x, click_y));
        if (controls[slot].knob)
            controls[slot].knob->learn_mark = mark;
        else
            controls[slot].selector->learn_mark = mark;
        hit = hit || mark;
    }
    if (!hit) return;

    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, kLearnItem, kLearnText);
    InsertMenuA(menu, 1, MF_BYPOSITION | MF_STRING, kForgetItem, kForgetText);
    // No program menu can be open while this one opens: a program choice still
    // marked as due would otherwise take this menu's command for a program.
    program_menu_pending = false;
    SetForegroundWindow(window);
    POINT corner{click_x, click_y};
    ClientToScreen(window, &corner);
    // The menu's bottom-left corner at the pointer: it opens upwards.
    TrackPopupMenu(menu, TPM_BOTTOMALIGN, corner.x, corner.y, 0, window, nullptr);
    // A choice is queued as a command by now.
    DestroyMenu(menu);
}

bool editor_t::routeMidiLearnCommand(int32_t id) {
    bool armed = false;
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        knob_t* k = controls[slot].knob;
        selector_t* s = controls[slot].selector;
        if (!(k ? k->learn_mark : s->learn_mark)) continue;
        // A knob hidden since its mark was set is no longer the control the
        // menu was opened for: its leftover mark must not arm its parameter.
        if (!controlVisible(slot)) {
            k->learn_mark = false;
            continue;
        }
        const int32_t parameter = controlLayout[slot].parameter;
        if (id == static_cast<int32_t>(kLearnItem))
            host.armMidiLearn(parameter);
        else
            host.armMidiForget(parameter);
        // A knob keeps its mark until the next press; a selector's is spent.
        if (s) s->learn_mark = false;
        armed = true;
    }
    return armed;
}
