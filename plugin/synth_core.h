// The portable core of the plug-in, everything of an instance but the host's
// ABI, the editor and the render lock: the two engines and their exchange, the
// crossfade, MIDI input, the learned controllers, and the gate indicator. It
// reaches the world through the two interfaces it is given: the store of the
// learned table and the listener for what MIDI and the audio tell the glue.
#pragma once

#include "engine/synth_engine.h"
#include "params/parameter_block.h"
#include "plugin/core_listener.h"
#include "plugin/crossfade.h"
#include "plugin/engine_pair.h"
#include "plugin/host_time.h"
#include "plugin/learned_cc_store.h"
#include "plugin/learned_controllers.h"
#include "plugin/staged_settings.h"
#include "plugin/state_chunk.h"
#include "vst/vst_abi.h"

#include <atomic>
#include <cstdint>
#include <thread>

class SynthCore {
public:
    // Host thread creating the instance. Both references outlive the core.
    SynthCore(LearnedCcStore& store, CoreListener& listener);

    // --- Audio thread, under the render lock ---
    // The MIDI events of the coming block; events of other types are skipped.
    void processEvents(const VstEvents& events);
    // One MIDI message. The channel is ignored; data bytes keep their low seven
    // bits; kinds other than note off and on, controller, pitch bend and
    // channel pressure change nothing.
    void processMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames);
    // Renders frames frames into outputs[0] (left) and outputs[1] (right) at
    // the host's sampleRate; time is null when the host gave none. Exchanges
    // engines first when the structure changed, and tells the listener when
    // the gate indicator changed.
    void render(float sampleRate, const HostTime* time, float* const* outputs, int32_t frames);
    // Every held and queued note of the current engine is released.
    void allNotesOff();

    // Host thread, under the render lock: the host's rate, which blocks
    // without a usable rate in their time information play at. A rate that is
    // no usable number (0, negative, not finite) keeps the last one; false
    // then.
    bool setSampleRate(double rate);

    // --- Any thread ---
    // The one write of a parameter: into the current block, lock-free; while
    // a set of settings is open or waiting for the audio thread, into that set
    // instead, so that it keeps its order with the set's values (the host's
    // and the editor's threads may then wait for each other for a few stores,
    // never the audio thread).
    void applyParameter(int32_t index, float value);
    // Lock-free: the normalized value, as the value gathered or published and
    // not yet applied gives it, else from the current block.
    float parameter(int32_t index) const;
    // The block current at this moment.
    const ParameterBlock& params() const { return engines.params(); }
    // Lock-free: the value text the host shows for parameter index, of the
    // value parameter() gives; false and nothing written where there is none.
    bool parameterText(int32_t index, char* text) const;

    // --- Settings applied whole: a program or a state chunk ---
    // Host or user-interface thread: opens a set. Until the matching
    // closeSettings, every parameter write gathers into the set; the audio
    // thread sees all of it or none.
    void openSettings() { staged.open(); }
    // Host or user-interface thread: the last close publishes the set, which
    // the audio thread applies at its next block start (the engine exchange
    // then decides as for any change).
    void closeSettings() { staged.close(); }
    // Audio thread, under the render lock, or another thread holding that
    // lock: applies the published settings not yet applied.
    void applyPublishedSettings();

    // Host or user-interface thread, while audio may run: the state chunk's
    // values, every parameter's normalized value and the learned table. (They
    // come back one by one: each parameter through the plug-in's setter, which
    // also refreshes the editor, and the table through restoreLearnedCcs.)
    void storeValues(StateChunk& chunk) const;

    // --- Learned controllers ---
    // User-interface thread: the next controller message binds or unbinds.
    void armLearn(int32_t index) { learned.armLearn(index); }
    void armForget(int32_t index) { learned.armForget(index); }
    // Any thread: the armed parameters, -1 none.
    int32_t learnArmed() const { return learned.learnArmed(); }
    int32_t forgetArmed() const { return learned.forgetArmed(); }
    // Host or user-interface thread: the table as the state chunk holds it.
    void copyLearnedCcs(int32_t (&table)[kLearnedCcCount]) const { learned.copyTo(table); }
    void restoreLearnedCcs(const int32_t (&table)[kLearnedCcCount]) { learned.copyFrom(table); }
    int32_t learnedCc(int32_t number) const { return learned.boundTo(number); }
    // Audio thread, inside processEvents: the table to and from the store;
    // saveLearnedCcs answers the store's result code.
    long saveLearnedCcs() { return learned.save(store); }
    void loadLearnedCcs() { learned.load(store); }

    // --- Inspection, audio thread or a test holding the core alone ---
    const SynthEngine& engine() const { return engines.engine(); }
    const SynthEngine& spareEngine() const { return engines.spareEngine(); }
    float crossfadePosition() const { return crossfade.currentPosition(); }
    int32_t crossfadeFrames() const { return crossfade.framesMixed(); }
    uint32_t exchanges() const { return engines.exchanges(); }

private:
    void takeHostTime(const HostTime& time);
    void noteEvent(int32_t note, int32_t velocity, int32_t deltaFrames);
    void controller(int32_t number, int32_t value);
    // The audio thread's write of a parameter: straight into the current block.
    void applyFromAudio(int32_t index, float value);

    LearnedCcStore& store;
    CoreListener& listener;
    EnginePair engines;
    Crossfade crossfade;
    LearnedControllers learned;
    StagedSettings staged;
    // The thread inside processEvents or render, whose writes go straight to
    // the current block.
    std::atomic<std::thread::id> renderingThread{};
    int32_t lastGateLed = -1; // last gate indicator passed on
};
