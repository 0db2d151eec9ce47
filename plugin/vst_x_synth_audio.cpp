// The audio thread's side of the plug-in: the render lock and the host's
// records around the core's MIDI input and block render, and what the core
// tells the host and the editor.
#include "plugin/vst_x_synth.h"

#include "plugin/denormal_guard.h"

static_assert(VstXSynth::kLearnedCcCount == kLearnedCcCount);

// Audio thread, before processReplacing of the same block.
int32_t VstXSynth::processEvents(VstEvents* events) {
    const DenormalGuard denormals;
    std::lock_guard<std::mutex> lock(renderLock);
    if (events == nullptr) return 1;
    core.processEvents(*events);
    return 1;
}

// Audio thread.
void VstXSynth::processReplacing(float**, float** outputs, int32_t frames) {
    const DenormalGuard denormals;
    std::lock_guard<std::mutex> lock(renderLock);
    // Nowhere to write: the block is skipped whole.
    if (frames > 0 && (outputs == nullptr || outputs[0] == nullptr || outputs[1] == nullptr))
        return;
    float* noOutputs[2] = {nullptr, nullptr};
    float* const* const channels = outputs != nullptr ? outputs : noOutputs;

    // No validity bit is tested: the block takes what the record holds.
    HostTime time{};
    const VstTimeInfo* const info = getTimeInfo(kVstPpqPosValid | kVstTempoValid);
    if (info != nullptr)
        time = {info->sampleRate, info->ppqPos, info->tempo,
                (info->flags & kVstTransportPlaying) != 0};
    core.render(sampleRate, info != nullptr ? &time : nullptr, channels, frames);
}

// Host thread. The crossfade's length follows the same rate.
void VstXSynth::setSampleRate(float rate) {
    std::lock_guard<std::mutex> lock(renderLock);
    if (core.setSampleRate(rate)) AudioEffectX::setSampleRate(rate);
}

// Audio thread, inside processEvents: a learned controller moved the parameter.
// The host answers audioMasterAutomate by calling setParameter back,
// re-entrantly, so nothing here holds a lock beyond the render lock.
void VstXSynth::Listener::parameterAutomated(int32_t index, float value) {
    synth.callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// Audio thread, inside processEvents.
void VstXSynth::Listener::parameterChanged(int32_t index, float value) {
    synth.editorParameterChanged(index, value);
}

// Audio thread, inside processReplacing.
void VstXSynth::Listener::gateIndicatorChanged(int32_t gateLed) {
    synth.editorActivityLed(gateLed);
}

// User-interface thread.
void VstXSynth::armMidiLearn(int32_t index) {
    core.armLearn(index);
}

// User-interface thread.
void VstXSynth::armMidiForget(int32_t index) {
    core.armForget(index);
}

int32_t VstXSynth::saveLearnedCcs() {
    return static_cast<int32_t>(core.saveLearnedCcs());
}

void VstXSynth::loadLearnedCcs() {
    core.loadLearnedCcs();
}
