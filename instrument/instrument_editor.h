// This instrument's editor as the plug-in object holds it: the editor window
// with its host (requests to the plug-in) built before it and its view (the
// plug-in's notices to the editor) on top.
#pragma once

#include "editor/editor.h"
#include "instrument/synth_editor_host.h"
#include "plugin/editor_view.h"

// The host comes first among the bases so that it exists when the editor is
// given it.
class InstrumentEditor final : private SynthEditorHost, public editor_t, private EditorView {
public:
    // Host thread creating the instance, inside the plug-in's constructor.
    explicit InstrumentEditor(VstXSynth& synth);

    // The instance's editor and view; an EditorFactory.
    static EditorAttachment make(VstXSynth& synth);

private:
    void refreshParameter(int32_t index, float value) override;
    char* programNameBox() override;
    void repaint() override;
    void activityChanged(int32_t gateLed) override;
};
