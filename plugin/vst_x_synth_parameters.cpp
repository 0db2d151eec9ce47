// The parameter operations of the plug-in. Every write ends in applyParameter,
// which takes no lock; the setters around it differ only in whether they
// refresh the editor's control and whether they tell the host (automation):
//
//   setParameter            editor refreshed, host not told   (the host, state restores)
//   setParameterAutomated   host told, editor not refreshed   (editor gestures, patch
//                                                              reader, learned controllers)
//   setParameterAndNotify   editor refreshed and host told    (factory programs)
//
// The refresh and the notification pass the index and the value exactly as
// received, not the stored or quantized value, and an index outside 0..75
// still reaches both.
#include "plugin/vst_x_synth.h"

#include "params/parameter_texts.h"
#include "params/parameters.h"
#include "params/whole_field.h"

// Any thread. The audio thread exchanges the current block under the render
// lock while the other threads write into it without one: a write that an
// exchange may have missed is made again to the new current block. While a
// program or a chunk is being applied the write joins its set instead.
void VstXSynth::applyParameter(int32_t index, float value) {
    core.applyParameter(index, value);
}

// Any thread, lock-free.
float VstXSynth::getParameter(int32_t index) {
    return core.parameter(index);
}

// Host threads (directly, or through a restored state chunk).
void VstXSynth::setParameter(int32_t index, float value) {
    applyParameter(index, value);
    editorParameterChanged(index, value);
}

// User-interface thread (editor, patch reader) or the audio thread inside
// processEvents (learned controllers). The host answers audioMasterAutomate
// by calling setParameter back, re-entrantly, so nothing here holds a lock.
void VstXSynth::setParameterAutomated(int32_t index, float value) {
    applyParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// Host threads (program change) or the user-interface thread (program menu).
void VstXSynth::setParameterAndNotify(int32_t index, float value) {
    applyParameter(index, value);
    editorParameterChanged(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// The double and integer forms round the value to the nearest float and do
// exactly what the float form does; same threads as the float forms.
void VstXSynth::setParameter(int32_t index, double value) {
    setParameter(index, static_cast<float>(value));
}

void VstXSynth::setParameter(int32_t index, int32_t value) {
    setParameter(index, static_cast<float>(value));
}

void VstXSynth::setParameterAutomated(int32_t index, double value) {
    setParameterAutomated(index, static_cast<float>(value));
}

void VstXSynth::setParameterAutomated(int32_t index, int32_t value) {
    setParameterAutomated(index, static_cast<float>(value));
}

void VstXSynth::setParameterAndNotify(int32_t index, double value) {
    setParameterAndNotify(index, static_cast<float>(value));
}

void VstXSynth::setParameterAndNotify(int32_t index, int32_t value) {
    setParameterAndNotify(index, static_cast<float>(value));
}

// Any host thread.
bool VstXSynth::canParameterBeAutomated(int32_t index) {
    return parameterCanBeAutomated(index);
}

// Any host thread. The three text requests write up to 25 bytes, or nothing at
// all where there is no text.
void VstXSynth::getParameterName(int32_t index, char* text) {
    parameterName(index, text);
}

void VstXSynth::getParameterLabel(int32_t index, char* label) {
    parameterLabel(index, label);
}

void VstXSynth::getParameterDisplay(int32_t index, char* text) {
    core.parameterText(index, text);
}
