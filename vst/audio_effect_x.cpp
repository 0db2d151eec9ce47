/*
 * Routes host requests, identified by opcode, to virtual methods and supplies the plain answers a
 * plug-in gives until it overrides them. The dispatcher casts the untyped arguments to what each
 * method takes and folds bool results into 1 or 0. Opcodes without a case here go on to
 * AudioEffect. Most defaults answer false or 0 and leave the caller's buffer untouched, so a
 * subclass overrides just the requests it supports.
 */
#include "vst/audio_effect_x.h"

#include "vst/aeff_editor.h"

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    // As in AudioEffect: a request that needs a buffer and gets none answers 0.
    char* const text = static_cast<char*>(ptr);
    switch (opcode) {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        return text && string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The category travels in value and the program in index, so value 2 with index 5 asks for
        // program 5 of category 2.
        return text && getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString:
        return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
        return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        // Unlike the buffer requests above, this passes ptr on even when it is null, so an
        // override has to check it.
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        // Passed through unfolded because the answer has three states: a test for nonzero would
        // turn -1 (no) into 1 (yes).
        return text ? canDo(text) : 0;
    case effGetTailSize:
        return getTailSize();
    case effGetParameterProperties:
        return ptr && getParameterProperties(index, ptr) ? 1 : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor) return 0;
        // The key arrives spread over three arguments: character in index, virtual key in value,
        // modifiers in the float opt. For example, value 4 and opt 2.0 give virt VKEY_RETURN and
        // modifier 2.
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor && editor->setKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
    case effGetMidiProgramName:
        return ptr ? getMidiProgramName(index, static_cast<MidiProgramName*>(ptr)) : 0;
    case effGetCurrentMidiProgram:
        return ptr ? getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr)) : 0;
    case effGetMidiProgramCategory:
        return ptr ? getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr)) : 0;
    case effHasMidiProgramsChanged:
        return hasMidiProgramsChanged(index) ? 1 : 0;
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<int32_t>(value)) ? 1 : 0;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        // The arguments go on unchanged, so the base sees the request just as the host sent it.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::resume() {
    // An override that neither calls this method nor wantEvents itself drops the request for MIDI.
    wantEvents(1);
}

bool AudioEffectX::canParameterBeAutomated(int32_t) {
    return false;
}
bool AudioEffectX::string2parameter(int32_t, char*) {
    return false;
}
bool AudioEffectX::getProgramNameIndexed(int32_t, int32_t, char*) {
    return false;
}
bool AudioEffectX::getInputProperties(int32_t, VstPinProperties*) {
    return false;
}
bool AudioEffectX::getOutputProperties(int32_t, VstPinProperties*) {
    return false;
}
int32_t AudioEffectX::processEvents(VstEvents*) {
    return 0;
}

VstPlugCategory AudioEffectX::getPlugCategory() {
    // The flag is read on each call, so setting it after construction still counts. Without it the
    // answer is unknown, not kPlugCategEffect; an effect that wants that category must override
    // this.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::getEffectName(char*) {
    return false;
}
bool AudioEffectX::getVendorString(char*) {
    return false;
}
bool AudioEffectX::getProductString(char*) {
    return false;
}
intptr_t AudioEffectX::vendorSpecific(int32_t, intptr_t, void*, float) {
    return 0;
}
int32_t AudioEffectX::canDo(char*) {
    // 0 means don't know, so an unhandled question is not reported as a refusal.
    return 0;
}
bool AudioEffectX::getParameterProperties(int32_t, void*) {
    return false;
}
int32_t AudioEffectX::getMidiProgramName(int32_t, MidiProgramName*) {
    return 0;
}
int32_t AudioEffectX::getCurrentMidiProgram(int32_t, MidiProgramName*) {
    return 0;
}
int32_t AudioEffectX::getMidiProgramCategory(int32_t, MidiProgramCategory*) {
    return 0;
}
