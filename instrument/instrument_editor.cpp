#include "instrument/instrument_editor.h"

InstrumentEditor::InstrumentEditor(VstXSynth& synth)
    : SynthEditorHost(synth), editor_t(static_cast<SynthEditorHost&>(*this)) {}

EditorAttachment InstrumentEditor::make(VstXSynth& synth) {
    InstrumentEditor* const made = new InstrumentEditor(synth);
    return {made, made};
}

// Any thread, the audio thread included.
void InstrumentEditor::refreshParameter(int32_t index, float value) {
    parameterChanged(index, value);
}

// Host or user-interface thread.
char* InstrumentEditor::programNameBox() {
    return program_name;
}

// Any thread, the audio thread included.
void InstrumentEditor::repaint() {
    invalidate();
}

// Audio thread.
void InstrumentEditor::activityChanged(int32_t gateLed) {
    showActivity(gateLed);
}
