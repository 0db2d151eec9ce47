// The parameter operations of the plug-in: every write ends in applyParameter;
// the setters differ in whether they refresh the editor and tell the host.
#include "plugin/vst_x_synth.h"

#include "plugin/parameter_texts.h"
#include "plugin/parameters.h"
#include "plugin/whole_field.h"

// The audio thread exchanges the current block under the render lock while
// other threads write to it without one: the pointer is read whole.
void VstXSynth::applyParameter(int32_t index, float value) {
    applyParameterValue(*loadWhole(params), index, value);
}

float VstXSynth::getParameter(int32_t index) {
    return parameterValue(*loadWhole(params), index);
}

void VstXSynth::setParameter(int32_t index, float value) {
    applyParameter(index, value);
    editorParameterChanged(index, value);
}

void VstXSynth::setParameterAutomated(int32_t index, float value) {
    applyParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void VstXSynth::setParameterAndNotify(int32_t index, float value) {
    applyParameter(index, value);
    editorParameterChanged(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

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

bool VstXSynth::canParameterBeAutomated(int32_t index) {
    return parameterCanBeAutomated(index);
}

void VstXSynth::getParameterLabel(int32_t index, char* label) {
    parameterLabel(index, label);
}

void VstXSynth::getParameterDisplay(int32_t index, char* text) {
    parameterDisplay(*loadWhole(params), index, text);
}

void VstXSynth::getParameterName(int32_t index, char* text) {
    parameterName(index, text);
}
