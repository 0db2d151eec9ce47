// The plug-in object: one per instance, from VSTPluginMain to the host's close
// request. It answers the host's identity questions, holds the render lock,
// the programs and the editor, and forwards the sound, the parameters, MIDI
// and the learned controllers to its SynthCore.
//
// The class is split over several sources by concern: construction, teardown
// and identity (vst_x_synth.cpp), parameters (vst_x_synth_parameters.cpp),
// audio and MIDI (vst_x_synth_audio.cpp), programs and the state chunk
// (vst_x_synth_programs.cpp).
#pragma once

#include "plugin/core_listener.h"
#include "plugin/editor_view.h"
#include "plugin/registry_store.h"
#include "plugin/synth_core.h"
#include "vst/audio_effect_x.h"

#include <cstdint>
#include <mutex>

class VstXSynth : public AudioEffectX {
public:
    static constexpr int32_t kNumPrograms = 229;
    static constexpr int32_t kNumParams = 76;
    static constexpr int32_t kUniqueId = fourCharCode('R', 'M', '4', '0');
    static constexpr int32_t kChunkSize = 916; // program 4, name 96, values 76 x 4, table 128 x 4
    static constexpr int32_t kLearnedCcCount = 128;
    static constexpr int32_t kProgramNameBoxSize = 96; // the editor's program-name box

    // Host thread creating the instance (through VSTPluginMain); makeEditor
    // builds the editor, none without it.
    explicit VstXSynth(HostCallback audioMaster, EditorFactory makeEditor = nullptr);
    // Host thread closing the instance.
    ~VstXSynth() override;

    // --- Overrides, in the base classes' slot order ---
    // Audio thread.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    // Host thread, before or after effOpen, any number of times: the rate of
    // the blocks that bring no usable rate in their time information.
    void setSampleRate(float rate) override;
    // Host threads: applies, refreshes the editor, does not tell the host.
    void setParameter(int32_t index, float value) override;
    // Any thread: the normalized value from the current block.
    float getParameter(int32_t index) override;
    // Editor, patch reader, learned controllers: applies and tells the host.
    void setParameterAutomated(int32_t index, float value) override;
    // Host or user-interface thread.
    void setProgram(int32_t program) override;
    void getProgramName(char* name) override;
    // Any host thread.
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    // Host or user-interface thread.
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;
    // Any host thread.
    bool canParameterBeAutomated(int32_t index) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    int32_t getNumMidiInputChannels() override;
    // Audio thread, before processReplacing of the same block.
    int32_t processEvents(VstEvents* events) override;
    // Any host thread.
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t canDo(char* text) override;
    int32_t getMidiProgramName(int32_t channel, MidiProgramName* name) override;
    int32_t getCurrentMidiProgram(int32_t channel, MidiProgramName* name) override;
    int32_t getMidiProgramCategory(int32_t channel, MidiProgramCategory* category) override;

    // --- Operations of this instrument ---
    // User-interface thread: the program's name into the editor's 96-byte box.
    virtual bool copyProgramName(int32_t category, int32_t index, char* text);
    // Same as the float forms, the value rounded to the nearest float first.
    virtual void setParameter(int32_t index, double value);
    virtual void setParameter(int32_t index, int32_t value);
    virtual void setParameterAutomated(int32_t index, double value);
    virtual void setParameterAutomated(int32_t index, int32_t value);
    // Factory programs: applies, refreshes the editor and tells the host.
    virtual void setParameterAndNotify(int32_t index, float value);
    virtual void setParameterAndNotify(int32_t index, double value);
    virtual void setParameterAndNotify(int32_t index, int32_t value);
    // Any thread: the one write of a parameter into the current block (into
    // the set of a program or chunk being applied, while one is).
    virtual void applyParameter(int32_t index, float value);
    // User-interface thread: the next setProgram loads even an unchanged number.
    virtual void forgetLoadedProgram();
    // Host or user-interface thread: applies factory program's settings.
    virtual void loadFactoryProgram(int32_t program);
    // User-interface thread: the next controller message binds or unbinds.
    virtual void armMidiLearn(int32_t index);
    virtual void armMidiForget(int32_t index);

    // Audio thread, inside processEvents: the learned table to and from the
    // registry value; saveLearnedCcs answers the registry's result code.
    int32_t saveLearnedCcs();
    void loadLearnedCcs();

    // Any thread: the portable core, for inspection (tests).
    SynthCore& synthCore() { return core; }
    const SynthCore& synthCore() const { return core; }

    // --- Members, in the order they are built ---
    // (inherited: audioMaster, editor, sampleRate, numPrograms, numParams,
    // curProgram, cEffect)
    std::mutex renderLock;          // held for the whole of processReplacing and processEvents
    uint8_t* chunkBuffer = nullptr; // kChunkSize bytes that getChunk fills and hands out
    int32_t lastLoadedProgram = -1; // factory program last applied, -1 none
    // The program's name while no editor holds it: at most 95 characters and
    // always terminated within the 96 bytes.
    char ownProgramName[kProgramNameBoxSize] = "Default";

protected:
    // Editor hooks, each doing nothing without an editor: refresh one
    // parameter's control, the editor's 96-byte program-name box (or null),
    // and a repaint of the whole window when it is visible.
    void editorParameterChanged(int32_t index, float value);
    char* editorProgramName();
    void invalidateEditor();
    // Audio thread: the gate indicator's new value for the editor's activity
    // LED (then a repaint of the whole window when it is visible).
    void editorActivityLed(int32_t gateLed);
    // The program-name box: the editor's, or ownProgramName without an editor.
    char* programNameBox();

private:
    // Host or user-interface thread: the end of a program load or a chunk
    // restore; the set of settings goes to the audio thread.
    void closeSettingsSet();
    // Host thread, in the constructor: the editor this instance shows, if any.
    void attachEditor(EditorFactory makeEditor);

    EditorView* editorView = nullptr; // the editor's view; null without an editor

    // What the core tells the glue: automation to the host, the editor's
    // controls and its activity LED.
    class Listener final : public CoreListener {
    public:
        explicit Listener(VstXSynth& synth) : synth(synth) {}
        void parameterAutomated(int32_t index, float value) override;
        void parameterChanged(int32_t index, float value) override;
        void gateIndicatorChanged(int32_t gateLed) override;

    private:
        VstXSynth& synth;
    };

    RegistryStore registryStore;
    Listener coreListener{*this};
    SynthCore core{registryStore, coreListener};
};
