// The audio thread's side of the plug-in: MIDI events, the block render with
// the engine exchange and crossfade, and the learned controller table in the
// registry.
#include "plugin/vst_x_synth.h"

#include "plugin/audio_block.h"
#include "plugin/crossfade.h"
#include "plugin/denormal_guard.h"
#include "plugin/midi_input.h"

#include <windows.h>

namespace {

constexpr const char* kLearnedCcsKey = "Software\\Quorvane\\RM-4 Corvel Synthesizer\\";
constexpr const char* kLearnedCcsValue = "Learned CCs";

static_assert(VstXSynth::kLearnedCcCount == kLearnedCcCount);
static_assert(VstXSynth::kFadeBufferFrames == kFadeBufferFrames);
static_assert(VstXSynth::kStructuralCount == kStructuralCount);

// The learned table per user, under HKEY_CURRENT_USER. The value has the string
// type but holds the table's raw bytes, as stored by every version so far.
class RegistryStore final : public LearnedCcStore {
public:
    bool read(uint8_t* buffer, size_t& size) override {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kLearnedCcsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD length = kLearnedCcReadBytes;
        // The value's type is not looked at.
        const bool read = RegQueryValueExA(key, kLearnedCcsValue, nullptr, nullptr, buffer,
                                           &length) == ERROR_SUCCESS;
        RegCloseKey(key);
        size = length;
        return read;
    }

    long write(const uint8_t* data) override {
        HKEY key = nullptr;
        const LONG created =
            RegCreateKeyExA(HKEY_CURRENT_USER, kLearnedCcsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, &key, nullptr);
        if (created != ERROR_SUCCESS) return created;
        // A failed write leaves the stored value as it was; nothing reads the result.
        RegSetValueExA(key, kLearnedCcsValue, 0, REG_SZ, data, kLearnedCcBytes);
        return RegCloseKey(key);
    }
};

} // namespace

int32_t VstXSynth::processEvents(VstEvents* events) {
    const DenormalGuard denormals;
    std::lock_guard<std::mutex> lock(renderLock);
    if (events == nullptr) return 1;

    // What a learned controller reaches: the automated setter, then the editor.
    class Target final : public MidiTarget {
    public:
        explicit Target(VstXSynth& synth) : synth(synth) {}
        void setParameterAutomated(int32_t index, float value) override {
            synth.setParameterAutomated(index, value);
        }
        void parameterChanged(int32_t index, float value) override {
            synth.editorParameterChanged(index, value);
        }

    private:
        VstXSynth& synth;
    };
    Target target(*this);
    RegistryStore store;
    MidiMembers members{*engine,          *params, learnedCcs, learnArmedParam,
                        forgetArmedParam, store,   target};

    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* const event = events->events[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* const midi = reinterpret_cast<const VstMidiEvent*>(event);
        handleMidiMessage(members, static_cast<uint8_t>(midi->midiData[0]),
                          static_cast<uint8_t>(midi->midiData[1]),
                          static_cast<uint8_t>(midi->midiData[2]), midi->deltaFrames);
    }
    return 1;
}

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

    AudioMembers members{{params, spareParams, display, spareDisplay, engine, spareEngine,
                          crossfadePosition, crossfadeFrame, structuralCache, exchangeCount},
                         fadeBufferLeft,
                         fadeBufferRight,
                         sampleRate,
                         lastGateLed};
    if (renderAudioBlock(members, info != nullptr ? &time : nullptr, channels, frames))
        editorActivityLed(lastGateLed);
}

void VstXSynth::armMidiLearn(int32_t index) {
    armLearn(learnArmedParam, index);
}

void VstXSynth::armMidiForget(int32_t index) {
    armForget(forgetArmedParam, index);
}

int32_t VstXSynth::saveLearnedCcs() {
    RegistryStore store;
    return static_cast<int32_t>(::saveLearnedCcs(store, learnedCcs));
}

void VstXSynth::loadLearnedCcs() {
    RegistryStore store;
    ::loadLearnedCcs(store, learnedCcs);
}
