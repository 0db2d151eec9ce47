// A small VST 2.4 host for tests and tools: loads the plug-in DLL by
// LoadLibrary, calls VSTPluginMain with its own callback, and drives the
// instance through its AEffect record only, as a music host does. The callback
// records every call the plug-in makes, answers the version question with a
// settable number and the time question with a settable record (or none).
//
// One PluginHost drives one instance; several may share the loaded library.
// Everything runs on the calling thread.
#pragma once

#include "vst/vst_abi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PluginHost {
public:
    // One call of the plug-in to its host.
    struct HostCall {
        AEffect* effect;
        int32_t opcode;
        int32_t index;
        intptr_t value;
        bool hadPtr;
        float opt;
    };

    // One MIDI message for a block: up to three bytes at a frame offset.
    struct Midi {
        int32_t deltaFrames;
        uint8_t status;
        uint8_t data1;
        uint8_t data2;
    };

    // The plug-in next to the running program.
    static std::string defaultPluginPath();

    explicit PluginHost(std::string dllPath = defaultPluginPath());
    ~PluginHost(); // closes the instance if open, then releases the library
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Loads the library and finds its entry; false with a reason in error().
    bool load();
    // Calls the entry: the new instance's record, or null (also stored).
    AEffect* create();
    // The usual start of a host: create, open, sample rate, block size, on.
    AEffect* start(float sampleRate = 44100.0f, int32_t blockSize = 512);
    // effClose: the plug-in deletes itself.
    void close();

    const std::string& error() const { return lastError; }
    AEffect* effect() const { return instance; }
    // The raw entry, for tests that call it with their own callback.
    using Entry = AEffect* (*)(HostCallback);
    Entry entry() const { return entryPoint; }
    // The loaded library (an HMODULE), null before load().
    void* library() const { return module; }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // A text request (name, label, display, vendor ...) into a zeroed buffer.
    std::string text(int32_t opcode, int32_t index = 0, intptr_t value = 0);
    intptr_t canDo(const std::string& capability);

    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);

    // effProcessEvents with the given messages; answers the plug-in's result.
    intptr_t sendMidi(const std::vector<Midi>& messages);
    // One processReplacing block into left and right (resized to frames),
    // with no input buffers, as hosts call an instrument without inputs.
    void process(int32_t frames, std::vector<float>& left, std::vector<float>& right);

    // Editor on a window of this host's own; false without an editor.
    bool openEditor();
    void closeEditor();
    // The host's window that holds the editor (an HWND), or null.
    void* editorParent() const { return editorWindow; }

    // What the host answers.
    int32_t versionAnswer = 2400;        // 0: a host that predates VST 2
    std::optional<VstTimeInfo> timeInfo; // none: answer 0 to the time question
    // Answers each automation call by setting the value back at once, inside
    // the call, as many hosts do.
    bool setAutomatedValueBack = false;
    float hostSampleRate = 44100.0f;
    int32_t hostBlockSize = 512;

    // Every call the plug-in made to this host, in order; and queries on it.
    std::vector<HostCall> calls;
    std::vector<HostCall> callsOf(int32_t opcode) const;
    void clearCalls() { calls.clear(); }

private:
    static intptr_t callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt);
    intptr_t answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt);

    std::string path;
    std::string lastError;
    void* module = nullptr; // HMODULE
    Entry entryPoint = nullptr;
    AEffect* instance = nullptr;
    void* editorWindow = nullptr; // HWND
    VstTimeInfo timeAnswer{};
};
