// Where every image of the panel stands and what it shows. Positions and sizes
// are client pixels of the 1024 x 564 editor window; the stored sizes are those
// of the PNG files, which the editor scales to the drawn size when it loads them.
#pragma once

#include "editor/control_layout.h"

#include <array>
#include <cmath>
#include <vector>

namespace artwork {

enum class Kind { Wheel, Knob, Rotary, Toggle };

// Where a toggle's position names go: beside the lever plate (wide cells) or
// above and below it (the narrow mixer and filter-mode cells).
enum class StateLabels { Right, AboveBelow };

struct ControlArt {
    int image;        // resource identifier
    const char* file; // file name under resources/images
    Kind kind;
    int x, y, w, h; // one frame, in window pixels
    int frames;
    int storedWidth, storedHeight;
    const char* label;                  // name printed on the panel ("" for none)
    std::vector<const char*> positions; // rotary switch and toggle position names, in step order
    int defaultFrame;                   // the position pictured on the background
    bool centreMark = false;            // knob scale with a marked middle
    StateLabels stateLabels = StateLabels::Right;
    bool sharesPlace = false; // pictured by an earlier control at the same place
};

// What the artwork alone knows of a strip; where it stands, its frame count
// and its starting position come from the editor's control table.
struct PanelArt {
    int image;
    const char* file;
    Kind kind;
    int storedWidth, storedHeight;
    const char* label;
    std::vector<const char*> positions;
    bool centreMark = false;
    StateLabels stateLabels = StateLabels::Right;
    bool sharesPlace = false;
};

inline const std::vector<PanelArt>& panelArt() {
    static const std::vector<PanelArt> table = {
        {7, "07_pitch_bend.png", Kind::Wheel, 40, 4950, "BEND", {}},
        {8, "08_mod_wheel.png", Kind::Wheel, 40, 4950, "MOD", {}},
        {9, "09_lfo_rate.png", Kind::Knob, 80, 5280, "LFO RATE", {}},
        {10,
         "10_lfo_rate_synced.png",
         Kind::Knob,
         80,
         5280,
         "LFO RATE",
         {},
         false,
         StateLabels::Right,
         true},
        {11, "11_lfo_sync.png", Kind::Rotary, 80, 320, "LFO SYNC", {"FREE", "GATE", "KB", "SYNC"}},
        {12, "12_fine_tune.png", Kind::Knob, 80, 5280, "FINE TUNE", {}, true},
        {13, "13_glide_rate.png", Kind::Knob, 80, 5247, "GLIDE", {}},
        {14,
         "14_mod_wheel_source.png",
         Kind::Rotary,
         80,
         400,
         "SOURCE",
         {"TRI", "SQR", "OSC 3", "S+H", "PGM"}},
        {15,
         "15_mod_wheel_destination.png",
         Kind::Rotary,
         80,
         480,
         "DESTINATION",
         {"PITCH", "OSC 2", "OSC 3", "FILT", "WAVE", "PGM"}},
        {16,
         "16_mod_wheel_shaping.png",
         Kind::Rotary,
         80,
         320,
         "SHAPING",
         {"F.ENV", "VEL", "PRESS", "PGM"}},
        {17, "17_mod_wheel_amount.png", Kind::Knob, 80, 5280, "AMOUNT", {}},
        {18,
         "18_on_source.png",
         Kind::Rotary,
         80,
         400,
         "SOURCE",
         {"TRI", "SQR", "OSC 3", "S+H", "PGM"}},
        {19,
         "19_on_destination.png",
         Kind::Rotary,
         80,
         480,
         "DESTINATION",
         {"PITCH", "OSC 2", "OSC 3", "FILT", "WAVE", "PGM"}},
        {20,
         "20_on_shaping.png",
         Kind::Rotary,
         80,
         320,
         "SHAPING",
         {"F.ENV", "VEL", "PRESS", "PGM"}},
        {21, "21_on_amount.png", Kind::Knob, 80, 5280, "AMOUNT", {}},
        {22,
         "22_osc1_octave.png",
         Kind::Rotary,
         80,
         480,
         "OCTAVE",
         {"32'", "16'", "8'", "4'", "2'", "1'"}},
        {23, "23_osc1_wave.png", Kind::Knob, 80, 5280, "WAVE", {}},
        {24, "24_osc1_osc2_sync.png", Kind::Toggle, 50, 100, "1-2 SYNC", {"OFF", "ON"}},
        {25, "25_osc2_frequency.png", Kind::Knob, 80, 5280, "FREQUENCY", {}, true},
        {26,
         "26_osc2_frequency_fine.png",
         Kind::Knob,
         80,
         5280,
         "FREQUENCY",
         {},
         true,
         StateLabels::Right,
         true},
        {27,
         "27_osc2_frequency_semi.png",
         Kind::Knob,
         80,
         5280,
         "FREQUENCY",
         {},
         true,
         StateLabels::Right,
         true},
        {28,
         "28_osc2_octave.png",
         Kind::Rotary,
         80,
         480,
         "OCTAVE",
         {"32'", "16'", "8'", "4'", "2'", "1'"}},
        {29, "29_osc2_wave.png", Kind::Knob, 80, 5280, "WAVE", {}},
        {30, "30_osc3_frequency.png", Kind::Knob, 80, 5280, "FREQUENCY", {}, true},
        {31,
         "31_osc3_frequency_fine.png",
         Kind::Knob,
         80,
         5280,
         "FREQUENCY",
         {},
         true,
         StateLabels::Right,
         true},
        {32,
         "32_osc3_frequency_semi.png",
         Kind::Knob,
         80,
         5280,
         "FREQUENCY",
         {},
         true,
         StateLabels::Right,
         true},
        {33,
         "33_osc3_octave.png",
         Kind::Rotary,
         80,
         480,
         "OCTAVE",
         {"32'", "16'", "8'", "4'", "2'", "1'"}},
        {34, "34_osc3_wave.png", Kind::Knob, 80, 5280, "WAVE", {}},
        {35, "35_osc3_osc1_fm.png", Kind::Toggle, 50, 100, "3-1 FM", {"OFF", "ON"}},
        {36, "36_osc3_kb_control.png", Kind::Toggle, 50, 100, "3 KB CTRL", {"ON", "OFF"}},
        {37, "37_osc3_frequency_range.png", Kind::Toggle, 50, 100, "3 RANGE", {"HI", "LO"}},
        {38, "38_osc1_volume.png", Kind::Knob, 70, 4587, "OSC 1", {}},
        {39,
         "39_osc1_on.png",
         Kind::Toggle,
         35,
         139,
         "",
         {"OFF", "ON"},
         false,
         StateLabels::AboveBelow},
        {40, "40_osc2_volume.png", Kind::Knob, 70, 4587, "OSC 2", {}},
        {41,
         "41_osc2_on.png",
         Kind::Toggle,
         35,
         139,
         "",
         {"OFF", "ON"},
         false,
         StateLabels::AboveBelow},
        {42, "42_osc3_volume.png", Kind::Knob, 70, 4587, "OSC 3", {}},
        {43,
         "43_osc3_on.png",
         Kind::Toggle,
         35,
         139,
         "",
         {"OFF", "ON"},
         false,
         StateLabels::AboveBelow},
        {44, "44_noise_volume.png", Kind::Knob, 70, 4587, "NOISE", {}},
        {45,
         "45_noise_on.png",
         Kind::Toggle,
         35,
         139,
         "",
         {"OFF", "ON"},
         false,
         StateLabels::AboveBelow},
        {46, "46_cutoff.png", Kind::Knob, 80, 5280, "CUTOFF", {}},
        {47, "47_spacing.png", Kind::Knob, 80, 5280, "SPACING", {}, true},
        {48, "48_resonance.png", Kind::Knob, 80, 5280, "RESONANCE", {}},
        {49, "49_keyboard_control_amount.png", Kind::Knob, 80, 5280, "KB AMOUNT", {}},
        {50,
         "50_filter_mode.png",
         Kind::Toggle,
         35,
         140,
         "MODE",
         {"DUAL LP", "HP/LP"},
         false,
         StateLabels::AboveBelow},
        {51, "51_filter_attack.png", Kind::Knob, 80, 5280, "ATTACK", {}},
        {52, "52_filter_decay.png", Kind::Knob, 80, 5280, "DECAY", {}},
        {53, "53_filter_sustain.png", Kind::Knob, 80, 5280, "SUSTAIN", {}},
        {54, "54_filter_release.png", Kind::Knob, 80, 5280, "RELEASE", {}},
        {55, "55_amount_to_filter.png", Kind::Knob, 80, 5280, "AMOUNT", {}, true},
        {56, "56_volume_attack.png", Kind::Knob, 80, 5280, "ATTACK", {}},
        {57, "57_volume_decay.png", Kind::Knob, 80, 5280, "DECAY", {}},
        {58, "58_volume_sustain.png", Kind::Knob, 80, 5280, "SUSTAIN", {}},
        {59, "59_volume_release.png", Kind::Knob, 80, 5280, "RELEASE", {}},
        {60, "60_master_volume.png", Kind::Knob, 80, 5280, "VOLUME", {}},
        {61,
         "61_osc2_frequency_mode.png",
         Kind::Toggle,
         49,
         150,
         "OSC 2 TUNING",
         {"NORM", "FINE", "SEMI"}},
        {62,
         "62_osc3_frequency_mode.png",
         Kind::Toggle,
         49,
         150,
         "OSC 3 TUNING",
         {"NORM", "FINE", "SEMI"}},
        {63, "63_release_on.png", Kind::Toggle, 49, 100, "RELEASE", {"OFF", "ON"}},
    };
    return table;
}

// A strip drawn where the editor's control with its image stands, pictured on
// the background at the frame of the control's starting value.
inline ControlArt placed(const PanelArt& panel) {
    for (const control_layout_t& c : controlLayout) {
        if (c.image != panel.image) continue;
        const int frame = static_cast<int>(std::lround(controlDefaultValue(c) * (c.frames - 1)));
        return {panel.image,
                panel.file,
                panel.kind,
                c.x,
                c.y,
                c.w,
                c.h,
                c.frames,
                panel.storedWidth,
                panel.storedHeight,
                panel.label,
                panel.positions,
                frame,
                panel.centreMark,
                panel.stateLabels,
                panel.sharesPlace};
    }
    return {}; // every strip has its control (checked by the editor's tests)
}

// The knob and switch strips, images 7 to 63, in parameter order.
inline const std::vector<ControlArt>& controlArt() {
    static const std::vector<ControlArt> table = [] {
        std::vector<ControlArt> art;
        for (const PanelArt& panel : panelArt())
            art.push_back(placed(panel));
        return art;
    }();
    return table;
}

// Images 1 to 6: the background and the program bar's pieces, drawn at frame 0.
struct PictureArt {
    int image;
    const char* file;
    int x, y, w, h; // where the editor draws it
    int storedWidth, storedHeight;
};

inline const std::array<PictureArt, 6>& pictureArt() {
    static const std::array<PictureArt, 6> table = {{
        {1, "01_background.png", 0, 0, 1024, 564, 2048, 1128},
        {2, "02_previous_program.png", 557, 28, 33, 14, 65, 28},
        {3, "03_next_program.png", 557, 42, 33, 18, 65, 36},
        {4, "04_load.png", 589, 28, 33, 32, 65, 64},
        {5, "05_save.png", 622, 28, 33, 32, 65, 64},
        {6, "06_activity_led.png", 642, 3, 25, 24, 24, 24},
    }};
    return table;
}

// The green display fields on which the editor writes its texts.
struct DisplayField {
    int x, y, w, h;
    const char* label; // printed left of the field ("" for none)
};

// The printed name beside a selector's field ("" for none).
inline const char* selectorLabel(int32_t parameter) {
    switch (parameter) {
    case param::mw_pgm_source:
    case param::on_pgm_source:
        return "SOURCE";
    case param::mw_pgm_dest:
    case param::on_pgm_dest:
        return "DEST";
    case param::mw_pgm_shaping:
    case param::on_pgm_shaping:
        return "SHAPE";
    case param::lp_poles:
        return "LP POLES";
    case param::hp_poles:
        return "HP POLES";
    case param::filter_circuit:
        return "CIRCUIT";
    case param::noise_circuit:
        return "NOISE";
    case param::gate:
        return "GATE";
    case param::kb_mode:
        return "KEY MODE";
    default:
        return "";
    }
}

// The fields in drawing order: Pitch Bend Range's, the program bar's name
// field, then the other selectors' where the editor's control table puts them.
inline std::vector<DisplayField> displayFields() {
    constexpr DisplayField programName = {354, 32, 194, 22, ""};
    std::vector<DisplayField> fields;
    for (const control_layout_t& c : controlLayout) {
        if (c.kind != control_kind::selector) continue;
        fields.push_back({c.x, c.y, c.w, c.h, selectorLabel(c.parameter)});
        if (fields.size() == 1) fields.push_back(programName);
    }
    return fields;
}

} // namespace artwork
