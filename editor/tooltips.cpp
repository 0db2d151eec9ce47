// The tooltip's text: the pressed knob, or else the hovered control, described
// by its parameter's host name, value text and unit, with the value taken from
// the control itself rather than from the plug-in, so that it follows a drag
// and a refresh from the host alike.
#include "editor/editor.h"

#include "params/parameters.h"
#include "params/whole_field.h"

#include <cstdio>

namespace {

constexpr int32_t kKnobGap = 4;      // pixels between a knob and its tooltip
constexpr int32_t kSelectorGap = 20; // a selector's text sits lower in its field

// "Name: value" or "Name: value unit" for a parameter whose control holds the
// normalized value (a step k of N as k / N); false when the value has no text.
bool describe(int32_t parameter, float value, char* text, int32_t size) {
    char name[kParameterTextLimit + 1] = {};
    char shown[kParameterTextLimit + 1] = {};
    char unit[kParameterTextLimit + 1] = {};
    // The same conversion and formats the host's value texts use.
    ParameterBlock block;
    applyParameterValue(block, parameter, value);
    if (!parameterName(parameter, name) || !parameterDisplay(block, parameter, shown)) return false;
    if (parameterLabel(parameter, unit))
        std::snprintf(text, static_cast<size_t>(size), "%s: %s %s", name, shown, unit);
    else
        std::snprintf(text, static_cast<size_t>(size), "%s: %s", name, shown);
    return true;
}

// The normalized value of step k of a list of count entries, or -1 for a step
// outside the list.
float stepValue(int32_t k, int32_t count) {
    if (k < 0 || k >= count) return -1.0f;
    return static_cast<float>(k) / static_cast<float>(count - 1);
}

} // namespace

void editor_t::tooltipText(char* text, int32_t size, POINT& anchor) {
    int32_t chosen = -1;
    // A dragged knob keeps its tooltip wherever the pointer goes.
    for (int32_t slot = 0; slot < kControlCount && chosen < 0; ++slot)
        if (controls[slot].knob && controls[slot].knob->pressed) chosen = slot;
    // Hover is recomputed at each move; a knob hidden since then is not shown.
    for (int32_t slot = 0; slot < kControlCount && chosen < 0; ++slot) {
        const bool hover =
            controls[slot].knob ? controls[slot].knob->hover : controls[slot].selector->hover;
        if (hover && controlVisible(slot)) chosen = slot;
    }
    if (chosen < 0) return;

    const control_layout_t& layout = controlLayout[chosen];
    if (const selector_t* s = controls[chosen].selector) {
        const float value = stepValue(loadWhole(s->selected), s->item_count);
        if (value >= 0.0f) describe(layout.parameter, value, text, size);
        anchor = POINT{s->x, s->y + s->h + kSelectorGap};
        return;
    }
    const knob_t* k = controls[chosen].knob;
    // A pressed knob hidden meanwhile keeps "Error", though still at its place.
    if (controlVisible(chosen)) {
        const float value =
            layout.stepped ? stepValue(loadWhole(k->step), k->step_count) : loadWhole(k->value);
        if (!layout.stepped || value >= 0.0f) describe(layout.parameter, value, text, size);
    }
    anchor = POINT{k->x, k->y + k->h + kKnobGap};
}
