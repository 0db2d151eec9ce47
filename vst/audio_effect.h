// The plug-in side of the VST 2.4 interface: one object per instance behind
// the AEffect record. The record's entry points forward to this object's
// virtual operations; the defaults here are what a plug-in gets for every
// request it does not serve itself. Host operations go through the host
// callback and are skipped when there is none.
#pragma once

#include "vst/vst_abi.h"

#include <cstdint>

class AEffEditor;

class AudioEffect {
public:
    // Host thread creating the instance.
    AudioEffect(HostCallback audioMaster, int32_t numPrograms, int32_t numParams);
    // Host thread closing the instance (effClose). Deletes the editor last.
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Any host thread: one dispatcher request. Unserved requests answer 0.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt);

    // Host's user-interface thread.
    virtual void open() {}
    virtual void close() {}
    // Host thread switching processing off and on (effMainsChanged).
    virtual void suspend() {}
    virtual void resume() {}
    // Host thread, outside processing.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t frames) { blockSize = frames; }

    // Audio thread.
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void processDoubleReplacing(double** inputs, double** outputs, int32_t frames);

    // Any host thread.
    virtual void setParameter(int32_t index, float value);
    virtual float getParameter(int32_t index);
    // Sets the parameter and tells the host, so that the change is recorded.
    virtual void setParameterAutomated(int32_t index, float value);

    virtual int32_t getProgram() { return curProgram; }
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);

    virtual void getParameterLabel(int32_t index, char* label);
    virtual void getParameterDisplay(int32_t index, char* text);
    virtual void getParameterName(int32_t index, char* text);

    // Hands out the plug-in's state (data stays owned by the plug-in) and
    // answers its size in bytes; 0 means no state.
    virtual int32_t getChunk(void** data, bool isPreset);
    virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset);

    // The record handed to the host.
    AEffect* getAeffect() { return &cEffect; }

    // Host operations, from any thread; each is skipped without a host callback.
    int32_t getMasterVersion();
    // Time information with at least the fields of filter valid, or null.
    VstTimeInfo* getTimeInfo(int32_t filter);
    // Brackets a gesture of the user on one parameter.
    bool beginEdit(int32_t index);
    bool endEdit(int32_t index);
    void wantEvents(int32_t filter = 1);

    // Writes value in decimal with at most maxLen characters (sign included)
    // and a terminating zero; a number that does not fit writes "Large".
    static void int2string(int32_t value, char* text, int32_t maxLen);

    float getSampleRate() const { return sampleRate; }
    int32_t getBlockSize() const { return blockSize; }
    AEffEditor* getEditor() const { return editor; }

protected:
    // Record set-up, for the constructor of a plug-in.
    void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(int32_t count) { cEffect.numInputs = count; }
    void setNumOutputs(int32_t count) { cEffect.numOutputs = count; }
    void setInitialDelay(int32_t frames) { cEffect.initialDelay = frames; }
    void setFlag(int32_t flag, bool on);
    void canProcessReplacing(bool on = true) { setFlag(effFlagsCanReplacing, on); }
    void canDoubleReplacing(bool on = true) { setFlag(effFlagsCanDoubleReplacing, on); }
    void programsAreChunks(bool on = true) { setFlag(effFlagsProgramChunks, on); }
    void isSynth(bool on = true) { setFlag(effFlagsIsSynth, on); }
    // Takes ownership of e (may be null) and sets effFlagsHasEditor to match.
    void setEditor(AEffEditor* e);

    // One request to the host: 0 without a host callback.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    HostCallback audioMaster = nullptr;
    AEffEditor* editor = nullptr; // owned
    float sampleRate = 44100.0f;  // Hz
    int32_t blockSize = 1024;     // frames
    int32_t numPrograms = 0;
    int32_t numParams = 0;
    int32_t curProgram = 0;
    AEffect cEffect{};

private:
    // The record's entry points; each finds the object through AEffect::object
    // and does nothing (or answers 0) for a null record. Threads as for the
    // operations they forward to: the process entries on the audio thread.
    static intptr_t dispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                  void* ptr, float opt);
    static void processEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                      int32_t frames);
    static void processDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs,
                                            int32_t frames);
    static void setParameterEntry(AEffect* effect, int32_t index, float value);
    static float getParameterEntry(AEffect* effect, int32_t index);
};
