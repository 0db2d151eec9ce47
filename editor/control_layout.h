// Where each of the editor's 70 controls stands and what it serves. The slots
// are in parameter order: slots 0 to 42 serve parameters 0 to 42, slots 43 to
// 68 parameters 44 to 69, slot 69 parameter 71. Parameters 43, 70 and 72 to 75
// have no control. Positions and sizes are client pixels of the 1024 x 564
// window; a knob's size is the size of one frame of its strip.
#pragma once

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

extern const control_layout_t controlLayout[kControlCount];

// The slot serving a parameter, or -1 for a parameter without a control.
int32_t controlSlot(int32_t parameter);

// The normalized value a control starts from: the default value, or the default
// step (item) over the last step, in single precision.
float controlDefaultValue(const control_layout_t& layout);
