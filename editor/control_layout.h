// Where each of the editor's 70 controls stands and what it serves. The slots
// are in parameter order: slots 0 to 42 serve parameters 0 to 42, slots 43 to
// 68 parameters 44 to 69, slot 69 parameter 71. Parameters 43, 70 and 72 to 75
// have no control. Positions and sizes are client pixels of the 1024 x 564
// window; a knob's size is the size of one frame of its strip.
//
// Plain data without Windows types: the artwork generator draws the strips and
// the background from the same table. Step counts and starting values come
// from the parameter table.
#pragma once

#include "params/parameters.h"

#include <array>
#include <cstdint>

constexpr int32_t kControlCount = 70;

enum class control_kind : uint8_t { knob, selector };

struct control_layout_t {
    int32_t parameter;
    control_kind kind;
    int32_t image; // PNG resource of a knob's strip; 0 for a selector
    int32_t x, y, w, h;
    int32_t frames;      // frames of a knob's strip; 0 for a selector
    int32_t steps;       // a knob's step count (its frame count when continuous), or the item count
    bool stepped;        // moves and is drawn by its step
    bool bipolar;        // has a centre detent
    float default_value; // a continuous knob's starting value
    int32_t default_step; // a stepped knob's starting step, or a selector's starting item
};

namespace control_rows {

// A continuous knob: one step per frame of its strip.
constexpr int32_t kKnobFrames = 66;

constexpr control_layout_t knob(int32_t parameter, int32_t image, int32_t x, int32_t y, int32_t w,
                                int32_t h, bool bipolar = false) {
    return {parameter,
            control_kind::knob,
            image,
            x,
            y,
            w,
            h,
            kKnobFrames,
            kKnobFrames,
            false,
            bipolar,
            parameterDefaultValue(parameter),
            0};
}

// A knob that moves in steps: the switches, and the two knobs of stepped values.
constexpr control_layout_t stepped(int32_t parameter, int32_t image, int32_t x, int32_t y,
                                   int32_t w, int32_t h, int32_t frames, bool bipolar = false) {
    return {parameter,
            control_kind::knob,
            image,
            x,
            y,
            w,
            h,
            frames,
            kParameterShapes[parameter].steps + 1,
            true,
            bipolar,
            0.0f,
            parameterDefaultStep(parameter)};
}

constexpr control_layout_t selector(int32_t parameter, int32_t x, int32_t y, int32_t w, int32_t h) {
    return {parameter,
            control_kind::selector,
            0,
            x,
            y,
            w,
            h,
            0,
            kParameterShapes[parameter].steps + 1,
            false,
            false,
            0.0f,
            parameterDefaultStep(parameter)};
}

// The irregular coordinates are the panel's own: On Source stands at x 257
// beside the other On controls at 256, Noise On at y 391 beside Noise Volume at
// 392, and the sync switch is one pixel narrower than its neighbours.
constexpr std::array<control_layout_t, kControlCount> table() {
    return {{
        selector(param::pitch_range, 279, 32, 35, 22),             // Pitch Bend Range: "12"
        knob(param::pitch_bend, 7, 94, 24, 40, 75),                // Pitch Bend (wheel)
        knob(param::mod_wheel, 8, 147, 24, 40, 75),                // Mod Wheel (wheel)
        knob(param::lfo_rate_normal, 9, 51, 133, 80, 80),          // LFO Rate
        stepped(param::lfo_rate_synced, 10, 51, 133, 80, 80, 66),  // LFO Rate Synced, same place
        stepped(param::lfo_sync, 11, 51, 218, 80, 80, 4),          // LFO Sync
        knob(param::fine_tune, 12, 51, 304, 80, 80, true),         // Fine Tune
        knob(param::glide_rate, 13, 51, 387, 80, 80),              // Glide Rate
        stepped(param::mw_source, 14, 149, 133, 80, 80, 5),        // Mod Wheel Source
        stepped(param::mw_destination, 15, 149, 218, 80, 80, 6),   // Mod Wheel Destination
        stepped(param::mw_shaping, 16, 149, 304, 80, 80, 4),       // Mod Wheel Shaping
        knob(param::mw_amount, 17, 149, 387, 80, 80),              // Mod Wheel Amount
        stepped(param::on_source, 18, 257, 133, 80, 80, 5),        // On Source
        stepped(param::on_destination, 19, 256, 218, 80, 80, 6),   // On Destination
        stepped(param::on_shaping, 20, 256, 304, 80, 80, 4),       // On Shaping
        knob(param::on_amount, 21, 256, 387, 80, 80),              // On Amount
        stepped(param::osc1_octave, 22, 350, 218, 80, 80, 6),      // Osc 1 Octave
        knob(param::osc1_wave, 23, 350, 304, 80, 80),              // Osc 1 Wave
        stepped(param::one_two_sync, 24, 353, 397, 49, 50, 2),     // Osc 1 - Osc 2 Sync
        knob(param::osc2_freq_normal, 25, 436, 133, 80, 80, true), // Osc 2 Frequency
        knob(param::osc2_freq_sensitive, 26, 436, 133, 80, 80,
             true), // Osc 2 Frequency Fine, same place
        stepped(param::osc2_freq_semitones, 27, 436, 133, 80, 80, 66,
                true),                                        // Osc 2 Frequency Semi, same place
        stepped(param::osc2_octave, 28, 436, 218, 80, 80, 6), // Osc 2 Octave
        knob(param::osc2_wave, 29, 436, 304, 80, 80),         // Osc 2 Wave
        knob(param::osc3_freq_normal, 30, 523, 133, 80, 80, true), // Osc 3 Frequency
        knob(param::osc3_freq_sensitive, 31, 523, 133, 80, 80,
             true), // Osc 3 Frequency Fine, same place
        stepped(param::osc3_freq_semitones, 32, 523, 133, 80, 80, 66,
                true),                                         // Osc 3 Frequency Semi, same place
        stepped(param::osc3_octave, 33, 523, 218, 80, 80, 6),  // Osc 3 Octave
        knob(param::osc3_wave, 34, 523, 304, 80, 80),          // Osc 3 Wave
        stepped(param::three_one_fm, 35, 418, 397, 50, 50, 2), // Osc 3 - Osc 1 FM
        stepped(param::three_kb_control, 36, 484, 397, 50, 50, 2), // Osc 3 KB Control
        stepped(param::three_frequency, 37, 548, 397, 50, 50, 2),  // Osc 3 Frequency Range
        knob(param::osc1_mix, 38, 609, 140, 70, 69),               // Osc 1 Volume
        stepped(param::osc1_on, 39, 679, 140, 35, 69, 2),          // Osc 1 On
        knob(param::osc2_mix, 40, 609, 224, 70, 69),               // Osc 2 Volume
        stepped(param::osc2_on, 41, 679, 224, 35, 69, 2),          // Osc 2 On
        knob(param::osc3_mix, 42, 609, 307, 70, 69),               // Osc 3 Volume
        stepped(param::osc3_on, 43, 679, 307, 35, 69, 2),          // Osc 3 On
        knob(param::noise_mix, 44, 609, 392, 70, 69),              // Noise Volume
        stepped(param::noise_on, 45, 679, 391, 35, 69, 2),         // Noise On
        knob(param::cutoff, 46, 721, 48, 80, 80),                  // Cutoff
        knob(param::spacing, 47, 721, 133, 80, 80),                // Spacing
        knob(param::resonance, 48, 721, 218, 80, 80),              // Resonance
        knob(param::kb_cont_amount, 49, 721, 304, 80, 80),         // Keyboard Control Amount
        stepped(param::mode, 50, 744, 399, 35, 70, 2),             // Filter Mode
        knob(param::filter_attack, 51, 805, 48, 80, 80),           // Filter Attack
        knob(param::filter_decay, 52, 805, 133, 80, 80),           // Filter Decay
        knob(param::filter_sustain, 53, 805, 218, 80, 80),         // Filter Sustain
        knob(param::filter_release, 54, 805, 304, 80, 80),         // Filter Release
        knob(param::filter_amount, 55, 805, 387, 80, 80),          // Amount to Filter
        knob(param::volume_attack, 56, 888, 48, 80, 80),           // Volume Attack
        knob(param::volume_decay, 57, 888, 133, 80, 80),           // Volume Decay
        knob(param::volume_sustain, 58, 888, 218, 80, 80),         // Volume Sustain
        knob(param::volume_release, 59, 888, 304, 80, 80),         // Volume Release
        knob(param::master_volume, 60, 888, 387, 80, 80),          // Master Volume
        selector(param::mw_pgm_source, 184, 487, 70, 18),          // MW PGM Source: "Noise"
        selector(param::mw_pgm_dest, 184, 511, 70, 18),            // MW PGM Destination: "LFO Rate"
        selector(param::mw_pgm_shaping, 184, 534, 70, 18),         // MW PGM Shaping: "Constant"
        selector(param::on_pgm_source, 309, 487, 70, 18),          // On PGM Source
        selector(param::on_pgm_dest, 309, 511, 70, 18),            // On PGM Destination
        selector(param::on_pgm_shaping, 309, 534, 70, 18),         // On PGM Shaping
        selector(param::lp_poles, 434, 487, 70, 18),               // Low Pass Poles: "4"
        selector(param::hp_poles, 434, 511, 70, 18),               // High Pass Poles: "1"
        selector(param::filter_circuit, 434, 534, 70, 18),         // Filter Circuit: "Standard"
        selector(param::noise_circuit, 559, 487, 70, 18),          // Noise Circuit: "Classic"
        selector(param::gate, 559, 511, 70, 18),                   // Gate Source: "Legato"
        selector(param::kb_mode, 559, 534, 70, 18),                // Keyboard Mode: "Last"
        stepped(param::osc2_freq_sensitivity, 61, 659, 514, 49, 50, 3), // Osc 2 Frequency Mode
        stepped(param::osc3_freq_sensitivity, 62, 772, 514, 49, 50, 3), // Osc 3 Frequency Mode
        stepped(param::release_on, 63, 887, 514, 49, 50, 2),            // Release On
    }};
}

} // namespace control_rows

inline constexpr std::array<control_layout_t, kControlCount> controlLayout = control_rows::table();

// The slot serving a parameter, or -1 for a parameter without a control.
int32_t controlSlot(int32_t parameter);

// The normalized value a control starts from: the default value, or the default
// step (item) over the last step, in single precision.
constexpr float controlDefaultValue(const control_layout_t& layout) {
    if (layout.kind == control_kind::knob && !layout.stepped) return layout.default_value;
    return static_cast<float>(layout.default_step) / static_cast<float>(layout.steps - 1);
}
