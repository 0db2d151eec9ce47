/*
 * Drives a plug-in through the function pointers of its AEffect record and logs what the plug-in
 * asks in return. The library is loaded first, then the entry makes the instance, then the
 * start-up opcodes go out; text, MIDI and editor requests all pass through dispatch, which answers
 * 0 while there is no instance. In the other direction the static callback finds the owning host,
 * and answer logs the call before replying from the public settings.
 */
#include "host/plugin_host.h"

#include <windows.h>

#include <cstring>
#include <memory>

namespace {

// The host whose VSTPluginMain call is running: the plug-in may call back
// before the host knows the new record (with a null effect, or with one the
// host has not seen yet).
PluginHost* hostBeingCreated = nullptr;

constexpr const char* kEditorParentClass = "CorvelTestHostParent";

} // namespace

std::string PluginHost::defaultPluginPath() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path(exe);
    const std::size_t slash = path.find_last_of("\\/");
    // Keeps the separator, so the name can be appended directly: in C:\t\host.exe the last slash
    // is at 4 and 5 characters stay. Without a slash the path becomes empty and the bare file name
    // is left to the library search.
    path.resize(slash == std::string::npos ? 0 : slash + 1);
    return path + "RM-4 Corvel.dll";
}

PluginHost::PluginHost(std::string dllPath) : path(std::move(dllPath)) {}

// The order matters: closing the editor and the instance both run code inside the library, so it
// is released last.
PluginHost::~PluginHost() {
    closeEditor();
    close();
    if (module) FreeLibrary(static_cast<HMODULE>(module));
}

bool PluginHost::load() {
    // A loaded library is not loaded again, which keeps one LoadLibrary to the one FreeLibrary in
    // the destructor. After a failed load module is still null, so the next call tries again.
    if (module) return entryPoint != nullptr;
    module = LoadLibraryA(path.c_str());
    if (!module) {
        lastError =
            "LoadLibrary failed for " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    entryPoint = reinterpret_cast<Entry>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), "VSTPluginMain")));
    if (!entryPoint) lastError = "no VSTPluginMain in " + path;
    return entryPoint != nullptr;
}

AEffect* PluginHost::create() {
    if (!load()) return nullptr;
    hostBeingCreated = this;
    instance = entryPoint(callback);
    hostBeingCreated = nullptr;
    // From here on callback finds this host through the record itself, and the creation-time
    // global is no longer needed.
    if (instance) instance->user = this;
    return instance;
}

AEffect* PluginHost::start(float sampleRate, int32_t blockSize) {
    if (!create()) return nullptr;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    // Switched on last, so the plug-in knows its rate and block size before it has to run.
    dispatch(effMainsChanged, 0, 1);
    hostSampleRate = sampleRate;
    hostBlockSize = blockSize;
    return instance;
}

void PluginHost::close() {
    if (!instance) return;
    instance->dispatcher(instance, effClose, 0, 0, nullptr, 0.0f);
    // The record is gone once effClose returns; clearing the pointer also makes a second close,
    // such as the destructor's, do nothing.
    instance = nullptr;
}

intptr_t PluginHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return instance ? instance->dispatcher(instance, opcode, index, value, ptr, opt) : 0;
}

std::string PluginHost::text(int32_t opcode, int32_t index, intptr_t value) {
    char buffer[256] = {};
    dispatch(opcode, index, value, buffer);
    // The bounded length covers a plug-in that fills all 256 bytes without a terminator.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

intptr_t PluginHost::canDo(const std::string& capability) {
    std::string copy = capability;
    return dispatch(effCanDo, 0, 0, copy.data());
}

void PluginHost::setParameter(int32_t index, float value) {
    if (instance) instance->setParameter(instance, index, value);
}

float PluginHost::getParameter(int32_t index) {
    return instance ? instance->getParameter(instance, index) : 0.0f;
}

intptr_t PluginHost::sendMidi(const std::vector<Midi>& messages) {
    // Sized once up front, because the list below points into this vector and growing it would
    // move the events.
    std::vector<VstMidiEvent> events(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        VstMidiEvent& event = events[i];
        std::memset(&event, 0, sizeof event);
        event.type = kVstMidiType;
        event.byteSize = sizeof event;
        event.deltaFrames = messages[i].deltaFrames;
        event.midiData[0] = static_cast<char>(messages[i].status);
        event.midiData[1] = static_cast<char>(messages[i].data1);
        event.midiData[2] = static_cast<char>(messages[i].data2);
    }
    // VstEvents declares two pointers and really holds numEvents of them.
    const std::size_t slots = messages.size() < 2 ? 2 : messages.size();
    // At least two slots, so that a list of none or one still covers the declared struct. The byte
    // count is then rounded up to whole aligned units: with units of 16, 40 bytes take (40 + 15) /
    // 16 = 3.
    const std::size_t bytes = offsetof(VstEvents, events) + slots * sizeof(VstEvent*);
    std::unique_ptr<std::max_align_t[]> storage(
        new std::max_align_t[(bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]());
    VstEvents* list = reinterpret_cast<VstEvents*>(storage.get());
    list->numEvents = static_cast<int32_t>(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
        list->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    return dispatch(effProcessEvents, 0, 0, list);
}

void PluginHost::process(int32_t frames, std::vector<float>& left, std::vector<float>& right) {
    // Zero-filled, so without an instance the block is silence; a negative count gives empty
    // buffers.
    left.assign(static_cast<std::size_t>(frames > 0 ? frames : 0), 0.0f);
    right.assign(left.size(), 0.0f);
    if (!instance) return;
    float* outputs[2] = {left.data(), right.data()};
    instance->processReplacing(instance, nullptr, outputs, frames);
}

bool PluginHost::openEditor() {
    if (!instance || !(instance->flags & effFlagsHasEditor)) return false;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kEditorParentClass;
    RegisterClassA(&windowClass); // fails harmlessly when already registered
    HWND window =
        CreateWindowA(kEditorParentClass, "Corvel test host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 1100, 640, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return false;
    editorWindow = window;
    if (dispatch(effEditOpen, 0, 0, window) == 0) {
        closeEditor();
        return false;
    }
    return true;
}

void PluginHost::closeEditor() {
    if (!editorWindow) return;
    // Sent while the parent window still exists, since destroying it would take the plug-in's
    // child windows with it.
    dispatch(effEditClose);
    DestroyWindow(static_cast<HWND>(editorWindow));
    editorWindow = nullptr;
}

std::vector<PluginHost::HostCall> PluginHost::callsOf(int32_t opcode) const {
    std::vector<HostCall> found;
    for (const HostCall& call : calls)
        if (call.opcode == opcode) found.push_back(call);
    return found;
}

intptr_t PluginHost::callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                              void* ptr, float opt) {
    // A record not yet stamped with its host falls back to the one being created; outside creation
    // that is null and the call is answered 0.
    PluginHost* host =
        effect && effect->user ? static_cast<PluginHost*>(effect->user) : hostBeingCreated;
    return host ? host->answer(effect, opcode, index, value, ptr, opt) : 0;
}

intptr_t PluginHost::answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                            void* ptr, float opt) {
    // Logged before the switch, so unanswered opcodes appear too, and calls nested inside this one
    // come after it.
    calls.push_back({effect, opcode, index, value, ptr != nullptr, opt});
    switch (opcode) {
    case audioMasterVersion:
        return versionAnswer;
    case audioMasterGetTime:
        if (!timeInfo) return 0;
        // The plug-in gets the address of this copy, which stays valid if timeInfo is reset but
        // changes at the next time question.
        timeAnswer = *timeInfo;
        return reinterpret_cast<intptr_t>(&timeAnswer);
    case audioMasterAutomate:
        if (setAutomatedValueBack && effect) effect->setParameter(effect, index, opt);
        return 0;
    case audioMasterGetSampleRate:
        // The fraction is dropped: 44100.5 is answered as 44100.
        return static_cast<intptr_t>(hostSampleRate);
    case audioMasterGetBlockSize:
        return hostBlockSize;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr) std::strcpy(static_cast<char*>(ptr), "Corvel test host");
        return ptr ? 1 : 0;
    default:
        return 0;
    }
}
