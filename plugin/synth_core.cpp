/*
 * Turns MIDI messages, host time and parameter writes into changes of the current engine's
 * parameter block, and renders from that engine. processEvents and render mark their thread, and a
 * parameter write made on it goes straight to the block; writes from other threads go through the
 * staged set while one is active. In render, published settings and host time land first, then the
 * engines may be exchanged, then sound is made. Reads look in the staged set before the block, so
 * a value shows before the audio thread has applied it.
 */
#include "plugin/synth_core.h"

#include "params/parameter_limits.h"
#include "params/parameters.h"
#include "params/whole_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kA4Frequency = 440.0f;

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kChannelPressure = 0xD0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kKindBits = 0xF0;
constexpr uint8_t kDataBits = 0x7F;

constexpr int32_t kModWheelController = 1;
constexpr int32_t kAllSoundOffController = 123;
constexpr int32_t kAllNotesOffController = 126;

// A rate the block can hold as a whole number of Hz, above 0; NaN fails.
bool usableRate(double rate) {
    // Infinity fails the upper bound; converting a double outside the range of int32_t would be
    // undefined.
    return rate > 0.0 && rate < static_cast<double>(std::numeric_limits<int32_t>::max());
}

// Note number 0 is all notes off.
constexpr int32_t kAllNotesOffNote = 0;

constexpr float kDataMax = 127.0f;
constexpr float kBendSteps = 128.0f;

static_assert(std::atomic<std::thread::id>::is_always_lock_free);

// Marks the calling thread as the one rendering, for the scope.
class RenderingThread {
public:
    explicit RenderingThread(std::atomic<std::thread::id>& thread) : thread(thread) {
        thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    // A default id equals that of no running thread, so outside the scope no caller passes for the
    // renderer. Scopes must not nest: the inner one would clear the mark early.
    ~RenderingThread() { thread.store(std::thread::id(), std::memory_order_relaxed); }
    RenderingThread(const RenderingThread&) = delete;
    RenderingThread& operator=(const RenderingThread&) = delete;

private:
    std::atomic<std::thread::id>& thread;
};

// The normalized value a stored value gives back (a stepped value quantized
// to its step), as if it were in a block.
float asStored(int32_t index, float value) {
    ParameterBlock scratch;
    applyParameterValue(scratch, index, value);
    return parameterValue(scratch, index);
}

} // namespace

SynthCore::SynthCore(LearnedCcStore& store, CoreListener& listener)
    : store(store), listener(listener) {}

void SynthCore::processEvents(const VstEvents& events) {
    const RenderingThread rendering(renderingThread);
    for (int32_t i = 0; i < events.numEvents; ++i) {
        const VstEvent* const event = events.events[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* const midi = reinterpret_cast<const VstMidiEvent*>(event);
        processMidi(static_cast<uint8_t>(midi->midiData[0]),
                    static_cast<uint8_t>(midi->midiData[1]),
                    static_cast<uint8_t>(midi->midiData[2]), midi->deltaFrames);
    }
}

void SynthCore::processMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames) {
    const int32_t first = data1 & kDataBits;
    const int32_t second = data2 & kDataBits;
    switch (status & kKindBits) {
    case kNoteOff:
        // The release velocity is dropped; a note on with velocity 0 makes the same call.
        noteEvent(first, 0, deltaFrames);
        break;
    case kNoteOn:
        noteEvent(first, second, deltaFrames);
        break;
    case kController:
        // Both numbers end here and never reach the learned table, so neither can be learned from
        // a message.
        if (first == kAllSoundOffController || first == kAllNotesOffController)
            noteEvent(kAllNotesOffNote, 0, deltaFrames);
        else
            controller(first, second);
        break;
    case kPitchBend: {
        // The low data byte adds at most one step to the high one: 0 and 0 give 0, the centre 0
        // and 64 gives 0.5, and 127 and 127 give (1 + 127) / 128 = 1.
        const float bend =
            (static_cast<float>(first) / kDataMax + static_cast<float>(second)) / kBendSteps;
        storeWhole(engines.params().pitch_bend, bend);
        listener.parameterChanged(param::pitch_bend, bend);
        break;
    }
    case kChannelPressure:
        storeWhole(engines.params().channel_pressure, static_cast<float>(first) / kDataMax);
        break;
    default:
        break;
    }
}

void SynthCore::noteEvent(int32_t note, int32_t velocity, int32_t deltaFrames) {
    SynthEngine& engine = engines.engine();
    engine.queueNote(deltaFrames, note, velocity);
    if (note == kAllNotesOffNote) engine.allNotesOff();
}

void SynthCore::allNotesOff() {
    engines.engine().allNotesOff();
}

bool SynthCore::setSampleRate(double rate) {
    if (!usableRate(rate)) return false;
    engines.params().sample_rate = static_cast<int32_t>(rate);
    return true;
}

void SynthCore::controller(int32_t number, int32_t value) {
    const float normalized = static_cast<float>(value) / kDataMax;
    // No return follows: the mod wheel moves its own parameter and can be bound to another as
    // well.
    if (number == kModWheelController) {
        storeWhole(engines.params().mod_wheel, normalized);
        listener.parameterChanged(param::mod_wheel, normalized);
    }

    const int32_t bound = learned.controllerArrived(store, number);
    if (bound >= 0) {
        // Written before the listener is told, so that a value the host sets back from inside the
        // notification lands last and stays.
        applyFromAudio(bound, normalized);
        listener.parameterAutomated(bound, normalized);
        listener.parameterChanged(bound, normalized);
    }
}

void SynthCore::takeHostTime(const HostTime& time) {
    ParameterBlock& params = engines.params();
    // A rate or tempo that is no usable number keeps the block's previous one:
    // a NaN or negative tempo would run the synced LFO off its range.
    if (usableRate(time.sampleRate)) params.sample_rate = static_cast<int32_t>(time.sampleRate);
    // Tested after narrowing, since a tempo that is finite as a double can be infinite as a float.
    const float tempo = static_cast<float>(time.tempo);
    if (!(std::isfinite(tempo) && tempo > 0.0f)) return;
    params.tempo = tempo;

    SynthEngine& engine = engines.engine();
    if (time.playing && lfoFollowsSong(limited::lfo_sync(*engine.params)))
        syncedLfoPhase(time.ppqPos, params.tempo, engine.lfo.rateHz, engine.lfo.phase);
}

void SynthCore::render(float sampleRate, const HostTime* time, float* const* outputs,
                       int32_t frames) {
    const RenderingThread rendering(renderingThread);
    applyPublishedSettings();
    engines.params().a4_frequency = kA4Frequency;
    if (time != nullptr) takeHostTime(*time);

    // Checked once settings and host time are in the block, so a new program's structure takes
    // effect in this same block.
    if (engines.exchangeIfStructureChanged()) crossfade.start();

    engines.engine().render(outputs, frames);
    // After an exchange the spare engine is the one that played before; it is mixed into the
    // output already rendered until the fade ends.
    if (crossfade.running())
        crossfade.render(engines.spareEngine(), outputs, std::max(frames, 0), sampleRate);

    const int32_t gateLed = engines.display().gateLed;
    // lastGateLed starts at -1, so a first reading of 0 is passed on too.
    if (gateLed == lastGateLed) return;
    lastGateLed = gateLed;
    listener.gateIndicatorChanged(gateLed);
}

void SynthCore::applyParameter(int32_t index, float value) {
    // The host may answer a notification from the audio thread by setting
    // the parameter back, there and then: that write never waits.
    if (renderingThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        applyFromAudio(index, value);
        return;
    }
    // If a published set holds 0.2 for this parameter and 0.7 went straight to the block, the next
    // take would put the older 0.2 back. Staged, the 0.7 replaces it.
    if (staged.active()) {
        staged.stage(index, value);
        return;
    }
    engines.applyParameter(index, value);
}

void SynthCore::applyFromAudio(int32_t index, float value) {
    // A set published before this write lands first.
    applyPublishedSettings();
    engines.applyParameter(index, value);
}

// Cheap to call repeatedly: take() returns at once when nothing new is published. It also returns
// when a publication is being written, and that set lands at a later call.
void SynthCore::applyPublishedSettings() {
    staged.take([this](int32_t index, float value) { engines.applyParameter(index, value); });
}

float SynthCore::parameter(int32_t index) const {
    float value;
    // Quantized as the block would do it, so the answer stays the same once the audio thread has
    // taken the value.
    if (staged.pending(index, value)) return asStored(index, value);
    return parameterValue(engines.params(), index);
}

bool SynthCore::parameterText(int32_t index, char* text) const {
    float value;
    if (!staged.pending(index, value)) return parameterDisplay(engines.params(), index, text);
    // The texts of some parameters read other fields of the block as well.
    ParameterBlock scratch;
    scratch.copyFrom(engines.params());
    // Only this parameter's waiting value joins the copy; the live block is not touched.
    applyParameterValue(scratch, index, value);
    return parameterDisplay(scratch, index, text);
}

// Reading through parameter() includes settings the audio thread has yet to take. The program
// number and name are left for the caller to fill.
void SynthCore::storeValues(StateChunk& chunk) const {
    for (int32_t index = 0; index < kStateChunkParameters; ++index)
        chunk.parameters[index] = parameter(index);
    learned.copyTo(chunk.learnedCcs);
}
