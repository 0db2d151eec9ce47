// What the host's time information tells a block, and the "Sync" LFO phase it
// gives.
#pragma once

#include <cstdint>

struct HostTime {
    double sampleRate; // Hz
    double ppqPos;     // song position in quarter notes
    double tempo;      // beats per minute
    bool playing;      // the transport runs
};

// The "Sync" LFO phase for a song position: the elapsed time t = ppq x 60 /
// tempo (single precision) modulo one LFO period 1 / lfoRateHz, as a fraction
// of the period, in 0..1 also before the song's start. False (phase untouched)
// when the tempo is not above 0 or any of the values is not finite.
bool syncedLfoPhase(double ppqPos, float tempo, double lfoRateHz, double& phase);

// True when the LFO Sync step names "Sync", the one that follows the song.
bool lfoFollowsSong(int32_t lfoSyncStep);
