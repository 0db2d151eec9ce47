// Rendering the real DLL block by block through the test host, for tests that
// listen to what the plug-in produces.
#pragma once

#include "host/plugin_host.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Renders one block and appends its left channel to recording.
inline void renderInto(PluginHost& host, std::vector<float>& recording, int32_t frames) {
    std::vector<float> left, right;
    host.process(frames, left, right);
    recording.insert(recording.end(), left.begin(), left.end());
}

// Index of the last frame that is not exactly silent, -1 if none.
inline int32_t lastSound(const std::vector<float>& recording) {
    for (int32_t n = static_cast<int32_t>(recording.size()) - 1; n >= 0; --n)
        if (recording[n] != 0.0f) return n;
    return -1;
}

// A time record as a host sends it; the plug-in tests no validity bit.
inline VstTimeInfo timeRecord(double sampleRate, double ppqPos, double tempo, bool playing) {
    VstTimeInfo info{};
    info.sampleRate = sampleRate;
    info.ppqPos = ppqPos;
    info.tempo = tempo;
    info.flags = kVstPpqPosValid | kVstTempoValid | (playing ? kVstTransportPlaying : 0);
    return info;
}

// Parameter values that make a held note end within a few milliseconds of its
// note-off: the shortest volume release, with the release knob in use.
inline void shortRelease(PluginHost& host) {
    host.setParameter(54, 0.0f); // Volume Release
    host.setParameter(71, 1.0f); // Release On
}
