/*
 * Connects the C record that the host holds with the C++ object behind it. The constructor fills
 * the record with static entry points; each one that has work to do recovers the object from the
 * record and calls a virtual method, and dispatcher translates opcodes into such calls. Requests
 * in the other direction all pass through callHost. The record is a member of the object, so both
 * end together when effClose is served.
 */
#include "vst/audio_effect.h"

#include "vst/aeff_editor.h"

#include <cstdio>
#include <cstring>

namespace {

// The cast is valid because the constructor stored this as an AudioEffect pointer. Storing a
// derived pointer in the field could break it under multiple inheritance.
AudioEffect* objectOf(AEffect* effect) {
    return effect ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

} // namespace

AudioEffect::AudioEffect(HostCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // Has to come before the assignments below; it leaves the fields they do not set at zero.
    std::memset(&cEffect, 0, sizeof cEffect);
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // A stereo effect until the plug-in says otherwise.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    // The entry is installed in any case; what announces double precision to the host is the flag
    // set by canDoubleReplacing.
    cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

AudioEffect::~AudioEffect() {
    // The derived plug-in is already destroyed at this point, so an editor's destructor must not
    // use it through its effect pointer.
    delete editor;
}

void AudioEffect::setFlag(int32_t flag, bool on) {
    if (on)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::setEditor(AEffEditor* e) {
    editor = e;
    setFlag(effFlagsHasEditor, e != nullptr);
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt) {
    // The record's address tells the host which instance is asking.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// What index, value, ptr and opt mean depends on the opcode: the sample rate comes in opt, the
// block size in value. A plug-in that overrides this should pass on what it does not handle, or it
// loses the services below.
intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    // Requests that hand us a buffer answer 0 without one: no host operation
    // may crash the plug-in.
    char* const text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // Requires an object created with new. The host's record goes with it, so neither a member
        // nor the record may be touched after this line; the answer is a constant for that reason.
        delete this;
        return 1;
    case effSetProgram:
        // A negative number is as far outside the list as one past its end.
        if (value >= 0 && value < numPrograms) setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text) setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text) getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text) getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text) getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text) getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32_t>(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (!editor || !ptr) return 0;
        // Here ptr is the address of the host's rectangle pointer, which getRect fills in.
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        if (!editor || !ptr) return 0;
        // Here ptr is the parent window itself, not the address of one.
        return editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effGetChunk:
        if (!ptr) return 0;
        // A nonzero index asks for the current program alone, 0 for the whole bank. The answer is
        // the size in bytes, and the data's address goes out through ptr.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        if (!ptr) return 0;
        return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    default:
        return 0;
    }
}

// Leaves the output buffers as they are, so a plug-in that announces double precision must
// override it.
void AudioEffect::processDoubleReplacing(double**, double**, int32_t) {}

void AudioEffect::setParameter(int32_t, float) {}

float AudioEffect::getParameter(int32_t) {
    return 0.0f;
}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
    // The value is stored before the host hears of it, so a host that reads the parameter back
    // during the call gets the new one.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setProgramName(char*) {}
void AudioEffect::getProgramName(char*) {}
void AudioEffect::getParameterLabel(int32_t, char*) {}
void AudioEffect::getParameterDisplay(int32_t, char*) {}
void AudioEffect::getParameterName(int32_t, char*) {}

int32_t AudioEffect::getChunk(void**, bool) {
    return 0;
}
int32_t AudioEffect::setChunk(void*, int32_t, bool) {
    return 0;
}

int32_t AudioEffect::getMasterVersion() {
    return static_cast<int32_t>(callHost(audioMasterVersion));
}

VstTimeInfo* AudioEffect::getTimeInfo(int32_t filter) {
    // The answer carries a pointer as an integer. An answer of 0, also given without a callback,
    // becomes null, so callers must check it.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffect::beginEdit(int32_t index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffect::endEdit(int32_t index) {
    return callHost(audioMasterEndEdit, index) != 0;
}

void AudioEffect::wantEvents(int32_t filter) {
    callHost(audioMasterWantMidi, 0, filter);
}

// text needs room for maxLen + 1 characters, because the terminating zero is not part of maxLen.
void AudioEffect::int2string(int32_t value, char* text, int32_t maxLen) {
    if (!text || maxLen < 0) return;
    char digits[16]; // "-2147483648" and its zero
    const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    // snprintf's result includes the sign: -12345 has length 6, so with maxLen 5 it is replaced by
    // the word.
    const char* source = length <= maxLen ? digits : "Large";
    std::size_t count = std::strlen(source);
    // The replacement word is cut as well when it does not fit: 1234 with maxLen 3 writes "Lar".
    if (count > static_cast<std::size_t>(maxLen)) count = static_cast<std::size_t>(maxLen);
    std::memcpy(text, source, count);
    text[count] = '\0';
}

intptr_t AudioEffect::dispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                    void* ptr, float opt) {
    AudioEffect* const object = objectOf(effect);
    // The object may have deleted itself during this call, so only the returned value is used
    // afterwards.
    return object ? object->dispatcher(opcode, index, value, ptr, opt) : 0;
}

// The accumulating form predates replacing processing; nothing uses it.
void AudioEffect::processEntry(AEffect*, float**, float**, int32_t) {}

void AudioEffect::processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                        int32_t frames) {
    if (AudioEffect* const object = objectOf(effect))
        object->processReplacing(inputs, outputs, frames);
}

void AudioEffect::processDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs,
                                              int32_t frames) {
    if (AudioEffect* const object = objectOf(effect))
        object->processDoubleReplacing(inputs, outputs, frames);
}

void AudioEffect::setParameterEntry(AEffect* effect, int32_t index, float value) {
    if (AudioEffect* const object = objectOf(effect)) object->setParameter(index, value);
}

float AudioEffect::getParameterEntry(AEffect* effect, int32_t index) {
    AudioEffect* const object = objectOf(effect);
    return object ? object->getParameter(index) : 0.0f;
}
