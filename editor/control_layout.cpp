#include "editor/control_layout.h"

namespace {

constexpr control_layout_t knob(int32_t parameter, int32_t image, int32_t x, int32_t y, int32_t w,
                                int32_t h, float value, bool bipolar = false) {
    return {parameter, control_kind::knob, image, x, y, w, h, 66, 66, false, bipolar, value, 0};
}

// A knob that moves in steps: the switches, and the two knobs of stepped values.
constexpr control_layout_t stepped(int32_t parameter, int32_t image, int32_t x, int32_t y,
                                   int32_t w, int32_t h, int32_t frames, int32_t steps,
                                   int32_t step, bool bipolar = false) {
    return {parameter, control_kind::knob, image, x, y, w, h, frames, steps, true, bipolar, 0.0f,
            step};
}

constexpr control_layout_t selector(int32_t parameter, int32_t x, int32_t y, int32_t w, int32_t h,
                                    int32_t items, int32_t item) {
    return {parameter, control_kind::selector, 0, x, y, w, h, 0, items, false, false, 0.0f, item};
}

} // namespace

// The irregular coordinates are the panel's own: On Source stands at x 257
// beside the other On controls at 256, Noise On at y 391 beside Noise Volume at
// 392, and the sync switch is one pixel narrower than its neighbours.
const control_layout_t controlLayout[kControlCount] = {
    selector(0, 279, 32, 35, 22, 24, 11),               // Pitch Bend Range: "12"
    knob(1, 7, 94, 24, 40, 75, 0.5f),                   // Pitch Bend (wheel)
    knob(2, 8, 147, 24, 40, 75, 0.0f),                  // Mod Wheel (wheel)
    knob(3, 9, 51, 133, 80, 80, 0.25f),                 // LFO Rate
    stepped(4, 10, 51, 133, 80, 80, 66, 20, 6),         // LFO Rate Synced, same place
    stepped(5, 11, 51, 218, 80, 80, 4, 4, 0),           // LFO Sync
    knob(6, 12, 51, 304, 80, 80, 0.5f, true),           // Fine Tune
    knob(7, 13, 51, 387, 80, 80, 0.0f),                 // Glide Rate
    stepped(8, 14, 149, 133, 80, 80, 5, 5, 0),          // Mod Wheel Source
    stepped(9, 15, 149, 218, 80, 80, 6, 6, 0),          // Mod Wheel Destination
    stepped(10, 16, 149, 304, 80, 80, 4, 4, 3),         // Mod Wheel Shaping
    knob(11, 17, 149, 387, 80, 80, 0.0f),               // Mod Wheel Amount
    stepped(12, 18, 257, 133, 80, 80, 5, 5, 0),         // On Source
    stepped(13, 19, 256, 218, 80, 80, 6, 6, 0),         // On Destination
    stepped(14, 20, 256, 304, 80, 80, 4, 4, 3),         // On Shaping
    knob(15, 21, 256, 387, 80, 80, 0.0f),               // On Amount
    stepped(16, 22, 350, 218, 80, 80, 6, 6, 2),         // Osc 1 Octave
    knob(17, 23, 350, 304, 80, 80, 0.0f),               // Osc 1 Wave
    stepped(18, 24, 353, 397, 49, 50, 2, 2, 0),         // Osc 1 - Osc 2 Sync
    knob(19, 25, 436, 133, 80, 80, 0.5f, true),         // Osc 2 Frequency
    knob(20, 26, 436, 133, 80, 80, 0.5f, true),         // Osc 2 Frequency Fine, same place
    stepped(21, 27, 436, 133, 80, 80, 66, 15, 7, true), // Osc 2 Frequency Semi, same place
    stepped(22, 28, 436, 218, 80, 80, 6, 6, 2),         // Osc 2 Octave
    knob(23, 29, 436, 304, 80, 80, 0.0f),               // Osc 2 Wave
    knob(24, 30, 523, 133, 80, 80, 0.5f, true),         // Osc 3 Frequency
    knob(25, 31, 523, 133, 80, 80, 0.5f, true),         // Osc 3 Frequency Fine, same place
    stepped(26, 32, 523, 133, 80, 80, 66, 15, 7, true), // Osc 3 Frequency Semi, same place
    stepped(27, 33, 523, 218, 80, 80, 6, 6, 2),         // Osc 3 Octave
    knob(28, 34, 523, 304, 80, 80, 0.0f),               // Osc 3 Wave
    stepped(29, 35, 418, 397, 50, 50, 2, 2, 0),         // Osc 3 - Osc 1 FM
    stepped(30, 36, 484, 397, 50, 50, 2, 2, 0),         // Osc 3 KB Control
    stepped(31, 37, 548, 397, 50, 50, 2, 2, 0),         // Osc 3 Frequency Range
    knob(32, 38, 609, 140, 70, 69, 0.75f),              // Osc 1 Volume
    stepped(33, 39, 679, 140, 35, 69, 2, 2, 1),         // Osc 1 On
    knob(34, 40, 609, 224, 70, 69, 0.75f),              // Osc 2 Volume
    stepped(35, 41, 679, 224, 35, 69, 2, 2, 0),         // Osc 2 On
    knob(36, 42, 609, 307, 70, 69, 0.75f),              // Osc 3 Volume
    stepped(37, 43, 679, 307, 35, 69, 2, 2, 0),         // Osc 3 On
    knob(38, 44, 609, 392, 70, 69, 0.75f),              // Noise Volume
    stepped(39, 45, 679, 391, 35, 69, 2, 2, 0),         // Noise On
    knob(40, 46, 721, 48, 80, 80, 0.75f),               // Cutoff
    knob(41, 47, 721, 133, 80, 80, 0.5f),               // Spacing
    knob(42, 48, 721, 218, 80, 80, 0.0f),               // Resonance
    knob(44, 49, 721, 304, 80, 80, 1.0f),               // Keyboard Control Amount
    stepped(45, 50, 744, 399, 35, 70, 2, 2, 0),         // Filter Mode
    knob(46, 51, 805, 48, 80, 80, 0.0f),                // Filter Attack
    knob(47, 52, 805, 133, 80, 80, 0.0f),               // Filter Decay
    knob(48, 53, 805, 218, 80, 80, 1.0f),               // Filter Sustain
    knob(49, 54, 805, 304, 80, 80, 0.0f),               // Filter Release
    knob(50, 55, 805, 387, 80, 80, 0.5f),               // Amount to Filter
    knob(51, 56, 888, 48, 80, 80, 0.0f),                // Volume Attack
    knob(52, 57, 888, 133, 80, 80, 0.0f),               // Volume Decay
    knob(53, 58, 888, 218, 80, 80, 1.0f),               // Volume Sustain
    knob(54, 59, 888, 304, 80, 80, 0.0f),               // Volume Release
    knob(55, 60, 888, 387, 80, 80, 0.75f),              // Master Volume
    selector(56, 184, 487, 70, 18, 15, 3),              // MW PGM Source: "Noise"
    selector(57, 184, 511, 70, 18, 9, 0),               // MW PGM Destination: "LFO Rate"
    selector(58, 184, 534, 70, 18, 36, 1),              // MW PGM Shaping: "Constant"
    selector(59, 309, 487, 70, 18, 15, 3),              // On PGM Source
    selector(60, 309, 511, 70, 18, 9, 0),               // On PGM Destination
    selector(61, 309, 534, 70, 18, 36, 1),              // On PGM Shaping
    selector(62, 434, 487, 70, 18, 4, 3),               // Low Pass Poles: "4"
    selector(63, 434, 511, 70, 18, 4, 0),               // High Pass Poles: "1"
    selector(64, 434, 534, 70, 18, 6, 0),               // Filter Circuit: "Standard"
    selector(65, 559, 487, 70, 18, 3, 0),               // Noise Circuit: "Classic"
    selector(66, 559, 511, 70, 18, 3, 0),               // Gate Source: "Legato"
    selector(67, 559, 534, 70, 18, 4, 0),               // Keyboard Mode: "Last"
    stepped(68, 61, 659, 514, 49, 50, 3, 3, 0),         // Osc 2 Frequency Mode
    stepped(69, 62, 772, 514, 49, 50, 3, 3, 0),         // Osc 3 Frequency Mode
    stepped(71, 63, 887, 514, 49, 50, 2, 2, 1),         // Release On
};

int32_t controlSlot(int32_t parameter) {
    if (parameter >= 0 && parameter <= 42) return parameter;
    if (parameter >= 44 && parameter <= 69) return parameter - 1;
    if (parameter == 71) return 69;
    return -1;
}

float controlDefaultValue(const control_layout_t& layout) {
    if (layout.kind == control_kind::knob && !layout.stepped) return layout.default_value;
    return static_cast<float>(layout.default_step) / static_cast<float>(layout.steps - 1);
}
