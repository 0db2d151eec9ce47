// One audio block of the plug-in, everything but the render lock and the
// editor: the block's reference values and host context, the engine exchange
// on a structural change, the render of the current engine and, during a
// crossfade, of the outgoing one.
#pragma once

#include "plugin/engine_exchange.h"

#include <cstdint>

// What the host's time information tells a block.
struct HostTime {
    double sampleRate; // Hz
    double ppqPos;     // song position in quarter notes
    double tempo;      // beats per minute
    bool playing;      // the transport runs
};

struct AudioMembers {
    EngineSet engines;
    float* fadeBufferLeft;  // kFadeBufferFrames floats
    float* fadeBufferRight; // kFadeBufferFrames floats
    float sampleRate;       // the host's rate as the plug-in was told it
    int32_t& lastGateLed;   // last gate indicator passed to the editor, -1 at start
};

// The "Sync" LFO phase for a song position: the elapsed time t = ppq x 60 /
// tempo (single precision) modulo one LFO period 1 / lfoRateHz, as a fraction
// of the period, in 0..1 also before the song's start. False (phase untouched)
// when the tempo is not above 0 or any of the values is not finite.
bool syncedLfoPhase(double ppqPos, float tempo, double lfoRateHz, double& phase);

// Audio thread, under the render lock: renders frames frames into outputs[0]
// (left) and outputs[1] (right); time is null when the host gave none. True
// when the current display's gate indicator differs from the last one passed
// on; lastGateLed then takes the new value and the caller shows it.
bool renderAudioBlock(AudioMembers& members, const HostTime* time, float* const* outputs,
                      int32_t frames);
