// The editor's host for this instrument: each request of the editor handed to
// the plug-in object that the editor belongs to.
#pragma once

#include "editor/editor_host.h"

class VstXSynth;

class SynthEditorHost : public EditorHost {
public:
    // Host thread creating the instance; synth outlives this host.
    explicit SynthEditorHost(VstXSynth& synth) : synth(synth) {}

    // User-interface thread, all of them.
    void setParameterAutomated(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    void armMidiLearn(int32_t index) override;
    void armMidiForget(int32_t index) override;
    int32_t getProgram() override;
    void setProgram(int32_t program) override;
    void forgetLoadedProgram() override;
    int32_t programCount() override;
    const char* programName(int32_t program) override;
    const char* programShortName(int32_t program) override;
    int32_t programBankCount() override;
    ProgramMenuBank programBank(int32_t bank) override;
    int32_t getChunk(void** data) override;
    int32_t setChunk(void* data, int32_t byteSize) override;

protected:
    ~SynthEditorHost() = default;

private:
    VstXSynth& synth;
};
