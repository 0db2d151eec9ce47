// What the plug-in tells the editor it shows: the plug-in's one way to its
// editor, whatever that editor is. The layer that builds the instance makes
// the editor and its view together (EditorFactory) while the plug-in is being
// constructed; both live until the plug-in deletes the editor.
#pragma once

#include <cstdint>

class AEffEditor;
class VstXSynth;

class EditorView {
public:
    // Any thread, the audio thread included: one parameter's control to the
    // normalized value.
    virtual void refreshParameter(int32_t index, float value) = 0;
    // Host or user-interface thread: the editor's 96-byte program-name box.
    virtual char* programNameBox() = 0;
    // Any thread, the audio thread included: a whole repaint when visible.
    virtual void repaint() = 0;
    // Audio thread: the gate indicator's new value for the activity LED.
    virtual void activityChanged(int32_t gateLed) = 0;

protected:
    ~EditorView() = default;
};

// The editor the host sees and the view of the same editor that the plug-in
// talks to; both null for an instance without an editor.
struct EditorAttachment {
    AEffEditor* editor = nullptr;
    EditorView* view = nullptr;
};

// Host thread creating the instance, from inside the plug-in's constructor:
// the editor may keep synth but must not call it before construction ends.
using EditorFactory = EditorAttachment (*)(VstXSynth& synth);
