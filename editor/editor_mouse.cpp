// The editor's mouse gestures and the host's edit notifications around them:
// every edit reaches the host as one beginEdit, any number of automated values
// and one endEdit for its parameter, so that the host can record it.
#include "editor/editor.h"

#include "params/whole_field.h"

namespace {

constexpr int32_t kPitchBendSlot = 1;
constexpr float kPitchBendCentre = 0.5f;

bool keyDown(int key) {
    return GetKeyState(key) < 0;
}

} // namespace

void editor_t::onLeftButtonDown() {
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const int32_t parameter = controlLayout[slot].parameter;
        if (selector_t* s = controls[slot].selector) {
            // The edit its last popup left open ends here.
            if (s->menu_pending) {
                host.endEdit(parameter);
                s->menu_pending = false;
            }
            s->click(window, click_x, click_y); // modal while its popup is open
            if (s->menu_pending) host.beginEdit(parameter);
            continue;
        }
        knob_t* k = controls[slot].knob;
        if (controlVisible(slot)) {
            if (k->contains(click_x, click_y)) {
                k->pressed = true;
                k->anchor_y = cursor_screen_y;
            }
            k->learn_mark = false;
        }
        if (k->pressed) host.beginEdit(parameter);
    }
}

void editor_t::onMouseMove() {
    const bool reset = keyDown(VK_CONTROL); // takes precedence over Shift
    const bool fine = keyDown(VK_SHIFT);
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        knob_t* k = controls[slot].knob;
        if (!k || !k->pressed) continue;
        if (reset)
            resetKnob(slot); // the anchor stays where the last drag step left it
        else
            k->drag(cursor_screen_y, fine);
        // Sent at every move of a drag, changed or not.
        host.setParameterAutomated(controlLayout[slot].parameter, k->hostValue());
    }
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const bool over =
            controlVisible(slot) &&
            (controls[slot].knob ? controls[slot].knob->contains(mouse_x, mouse_y)
                                 : controls[slot].selector->contains(mouse_x, mouse_y));
        if (controls[slot].knob)
            controls[slot].knob->hover = over;
        else
            controls[slot].selector->hover = over;
    }
}

void editor_t::onLeftButtonUp() {
    // The pitch bend wheel springs back to its centre.
    knob_t* wheel = controls[kPitchBendSlot].knob;
    const int32_t wheelParameter = controlLayout[kPitchBendSlot].parameter;
    if (wheel->pressed) {
        storeWhole(wheel->value, kPitchBendCentre);
        host.setParameterAutomated(wheelParameter, kPitchBendCentre);
        host.endEdit(wheelParameter);
    }
    wheel->pressed = false;
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        knob_t* k = controls[slot].knob;
        if (!k || slot == kPitchBendSlot) continue;
        if (k->pressed) host.endEdit(controlLayout[slot].parameter);
        k->pressed = false;
    }
}

void editor_t::onCommand(int32_t id) {
    // A command that armed learn or forget came from a control's own menu: a
    // selector popup still pending then ends its edit without taking the id.
    const bool learnCommand = routeMidiLearnCommand(id);
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        selector_t* s = controls[slot].selector;
        if (!s || !s->menu_pending) continue;
        const int32_t parameter = controlLayout[slot].parameter;
        // A command from another menu may carry an identifier beyond the list:
        // it ends the edit without a choice.
        if (!learnCommand && id >= 0 && id < s->item_count) {
            storeWhole(s->selected, id);
            host.setParameterAutomated(parameter, s->hostValue());
        }
        host.endEdit(parameter);
        s->menu_pending = false;
    }
}

void editor_t::resetKnob(int32_t slot) {
    const control_layout_t& layout = controlLayout[slot];
    knob_t* k = controls[slot].knob;
    if (layout.stepped) storeWhole(k->step, layout.default_step);
    storeWhole(k->value, controlDefaultValue(layout));
}
