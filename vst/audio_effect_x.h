// The VST 2.x extensions of the plug-in object: events, pin properties,
// identity strings, capabilities, MIDI program queries and the processing
// notifications. Its dispatcher serves these requests and leaves the rest to
// AudioEffect.
#pragma once

#include "vst/audio_effect.h"

#include <cstdint>

class AudioEffectX : public AudioEffect {
public:
    // Host thread creating the instance.
    AudioEffectX(HostCallback audioMaster, int32_t numPrograms, int32_t numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    // Any host thread.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;

    // Host thread switching processing on: asks the host for MIDI.
    void resume() override;

    // Any host thread.
    virtual bool canParameterBeAutomated(int32_t index);
    virtual bool string2parameter(int32_t index, char* text);
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text);
    virtual bool getInputProperties(int32_t index, VstPinProperties* properties);
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties);
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }

    // Audio thread, before the block it belongs to; answers 1 when taken.
    virtual int32_t processEvents(VstEvents* events);

    // Any host thread.
    virtual VstPlugCategory getPlugCategory();
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt);
    // 1 yes, -1 no, 0 don't know.
    virtual int32_t canDo(char* text);
    virtual int32_t getTailSize() { return 0; }
    virtual bool getParameterProperties(int32_t index, void* properties);
    virtual int32_t getVstVersion() { return kVstVersion; }
    virtual int32_t getMidiProgramName(int32_t channel, MidiProgramName* name);
    virtual int32_t getCurrentMidiProgram(int32_t channel, MidiProgramName* name);
    virtual int32_t getMidiProgramCategory(int32_t channel, MidiProgramCategory* category);
    virtual bool hasMidiProgramsChanged(int32_t) { return false; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    virtual bool setBypass(bool) { return false; }
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }
    virtual bool setProcessPrecision(int32_t) { return false; }
};
