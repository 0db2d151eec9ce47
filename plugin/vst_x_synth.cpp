// Construction, teardown, the editor hooks and the identity answers of the
// plug-in.
#include "plugin/vst_x_synth.h"

#include "params/text_limit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kEffectName = "RM-4 Corvel Synthesizer";
constexpr const char* kVendorString = "Quorvane, Inc.";
constexpr const char* kProductString = "RM-4 Corvel Synthesizer";
constexpr int32_t kVendorVersion = 1000;
constexpr const char* kOutputLabelPrefix = "Vstx ";
constexpr int32_t kNumOutputs = 2;
constexpr int32_t kOutputNumberDigits = 10; // int2string's widest positive number

// The only capabilities this instrument claims; compared exactly.
constexpr const char* kCanDos[] = {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"};

} // namespace

VstXSynth::VstXSynth(HostCallback audioMaster, EditorFactory makeEditor)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    // renderLock exists from here on (a member built before this body). The
    // threads library of the Windows build sets a mutex up at its first lock,
    // with an allocation; locking it once here keeps that off the audio thread.
    { const std::lock_guard<std::mutex> firstLock(renderLock); }
    programsAreChunks(true);
    chunkBuffer = new uint8_t[kChunkSize];
    if (audioMaster) {
        setNumInputs(0);
        setNumOutputs(kNumOutputs);
        isSynth(true);
        canProcessReplacing(true);
        setUniqueID(kUniqueId);
    }
    attachEditor(makeEditor);
    lastLoadedProgram = -1;
    curProgram = 0;
    loadFactoryProgram(0);
    if (char* const name = editorProgramName()) copyProgramName(0, curProgram, name);
    invalidateEditor();
    lastLoadedProgram = curProgram;
    // The core starts with nothing learned and nothing armed; the registry's
    // stored table is read at the first controller message.
}

VstXSynth::~VstXSynth() {
    delete[] chunkBuffer;
    // The core and renderLock go with the members, then the base deletes the
    // editor.
}

// Host thread creating the instance: the editor loads its images and builds
// its controls now, so that they exist whether or not a window ever opens.
void VstXSynth::attachEditor(EditorFactory makeEditor) {
    const EditorAttachment made = makeEditor ? makeEditor(*this) : EditorAttachment{};
    editorView = made.view;
    setEditor(made.editor);
}
// Any thread, the audio thread included.
void VstXSynth::editorParameterChanged(int32_t index, float value) {
    if (editorView) editorView->refreshParameter(index, value);
}
char* VstXSynth::editorProgramName() {
    return editorView ? editorView->programNameBox() : nullptr;
}
// Any thread, the audio thread included.
void VstXSynth::invalidateEditor() {
    if (editorView) editorView->repaint();
}
// Audio thread: the LED's new value, then a whole repaint when the window is
// visible.
void VstXSynth::editorActivityLed(int32_t gateLed) {
    if (editorView) editorView->activityChanged(gateLed);
}

bool VstXSynth::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (index < 0 || index >= kNumOutputs) return false;
    constexpr std::size_t limit = kVstMaxLabelLen - 1;
    copyTextWithLimit(properties->label, kOutputLabelPrefix, limit);
    char number[kOutputNumberDigits + 1];
    int2string(index + 1, number, kOutputNumberDigits);
    const std::size_t used = std::strlen(properties->label);
    const std::size_t count = std::min(std::strlen(number), limit - used);
    std::memcpy(properties->label + used, number, count);
    properties->label[used + count] = '\0';
    properties->label[limit] = '\0';
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

int32_t VstXSynth::getNumMidiInputChannels() {
    return 1;
}

bool VstXSynth::getEffectName(char* name) {
    copyTextWithLimit(name, kEffectName, kVstMaxEffectNameLen);
    return true;
}

bool VstXSynth::getVendorString(char* text) {
    copyTextWithLimit(text, kVendorString, kVstMaxVendorStrLen);
    return true;
}

bool VstXSynth::getProductString(char* text) {
    copyTextWithLimit(text, kProductString, kVstMaxProductStrLen);
    return true;
}

int32_t VstXSynth::getVendorVersion() {
    return kVendorVersion;
}

int32_t VstXSynth::canDo(char* text) {
    for (const char* known : kCanDos)
        if (std::strcmp(text, known) == 0) return 1;
    return -1;
}

// This instrument keeps no MIDI program lists: each query names its own
// error and answers -1, which hosts take as "none".
int32_t VstXSynth::getMidiProgramName(int32_t, MidiProgramName* name) {
    copyTextWithLimit(name->name, "QuorError3", kVstMaxProgNameLen);
    return -1;
}

int32_t VstXSynth::getCurrentMidiProgram(int32_t, MidiProgramName* name) {
    copyTextWithLimit(name->name, "QuorError4", kVstMaxProgNameLen);
    return -1;
}

int32_t VstXSynth::getMidiProgramCategory(int32_t, MidiProgramCategory* category) {
    copyTextWithLimit(category->name, "QuorError5", kVstMaxProgNameLen);
    return -1;
}
