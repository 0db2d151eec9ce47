#include "tools/render/demo_phrase.h"

#include <algorithm>

std::vector<MidiFileEvent> demoPhrase() {
    constexpr double eighth = 60.0 / kDemoTempo / 2.0; // seconds
    constexpr double gate = 0.85;                      // of an eighth: detached notes
    constexpr uint8_t noteOn = 0x90, noteOff = 0x80, control = 0xB0;
    constexpr uint8_t velocity = 100;
    // A minor: root, octave, fifth, octave; then on F, G and back to A.
    const uint8_t line[] = {45, 57, 52, 57, 41, 53, 48, 53, 43, 55, 50, 55, 45, 57, 52, 57};

    std::vector<MidiFileEvent> events;
    double t = 0.0;
    for (uint8_t note : line) {
        events.push_back({t, noteOn, note, velocity});
        events.push_back({t + eighth * gate, noteOff, note, 0});
        t += eighth;
    }
    // The last note held for two beats while the mod wheel rises and returns.
    constexpr uint8_t lastNote = 45;
    constexpr double held = 4 * eighth;
    events.push_back({t, noteOn, lastNote, velocity});
    constexpr int wheelSteps = 16;
    for (int i = 0; i <= wheelSteps; ++i) {
        const double rise = static_cast<double>(i) / wheelSteps;
        events.push_back({t + held * rise, control, 1, static_cast<uint8_t>(rise * 100.0)});
    }
    events.push_back({t + held, noteOff, lastNote, 0});
    events.push_back({t + held, control, 1, 0});
    std::stable_sort(
        events.begin(), events.end(),
        [](const MidiFileEvent& a, const MidiFileEvent& b) { return a.seconds < b.seconds; });
    return events;
}
