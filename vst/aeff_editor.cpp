/*
 * The default answers refuse each request, and getRect also clears the caller's pointer so that no
 * stale rectangle is used.
 */
#include "vst/aeff_editor.h"

bool AEffEditor::getRect(ERect** rect) {
    *rect = nullptr;
    return false;
}

bool AEffEditor::open(void* parentWindow) {
    systemWindow = parentWindow;
    return false;
}

bool AEffEditor::onKeyDown(VstKeyCode&) {
    return false;
}
bool AEffEditor::onKeyUp(VstKeyCode&) {
    return false;
}
bool AEffEditor::setKnobMode(int32_t) {
    return false;
}
