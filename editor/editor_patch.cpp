/*
 * Connects the patch writer and reader to the editor. Saving pulls values through a source that
 * lives for one call; loading pushes each value to the host first and then to its control, through
 * a sink equally short-lived.
 */
#include "editor/editor_patch.h"

#include "editor/editor.h"
#include "params/whole_field.h"

bool EditorPatchSource::patchValue(int32_t index, PatchValue& value) const {
    const int32_t slot = controlSlot(index);
    if (slot < 0) {
        value = PatchValue{false, 0, editor.host.getParameter(index)};
        return true;
    }
    if (const selector_t* s = editor.selectorAt(slot)) {
        value = PatchValue{true, loadWhole(s->selected), 0.0f};
        return true;
    }
    const knob_t* k = editor.knobAt(slot);
    // A slot with neither selector nor knob leaves value unwritten.
    if (!k) return false;
    value = PatchValue{controlLayout[slot].stepped, loadWhole(k->step), loadWhole(k->value)};
    return true;
}

void EditorPatchSink::applyPatchValue(int32_t index, float value) {
    editor.host.setParameterAutomated(index, value);
    editor.parameterChanged(index, value);
}

bool editor_t::savePatchFile(const wchar_t* path) {
    return writePatchFile(path, EditorPatchSource(*this));
}

bool editor_t::loadPatchFile(const wchar_t* path) {
    EditorPatchSink sink(*this);
    return readPatchFile(path, sink);
}
