// A film-strip control moved by dragging vertically: the rotary knobs, the two
// wheels and the switches of 2 to 6 positions, which differ only in their
// strip, their frame and step counts and a few flags.
//
// value and step are also written by the editor's parameter refresh, which may
// run on the audio thread while the user-interface thread draws or drags: each
// is read and written whole (params/whole_field.h).
#pragma once

#include <windows.h>

#include <cstdint>

// (int)(n x value + 0.5): the product in single precision, the sum in double,
// truncated. value must lie within 0..1 (the step then lies within 0..n).
int32_t stepForValue(float value, int32_t n);

struct knob_t {
    HBITMAP strip; // shared, read-only: frame_count frames of w x h, frame 0 on top
    int32_t frame_count;
    int32_t anchor_y;     // screen y of the pointer at the last drag step
    int32_t drawn_frame;  // frame drawn by the last paint, -1 before
    int32_t last_step;    // step the value was last snapped to, -1 before
    bool held_from_below; // the centre detent holds at 0.5, reached from below
    bool held_from_above; // the same, reached from above
    float held_distance;  // travel, in value units, while the detent holds
    float sensitivity;    // value change per pixel of vertical travel
    bool bipolar;         // has a centre detent
    float value;          // 0 to 1
    int32_t step_count;
    bool stepped;       // moves and is drawn by its step
    int32_t step;       // 0 to step_count - 1
    int32_t x, y, w, h; // client pixels, the size of one frame
    bool learn_mark;
    bool pressed;
    bool hover;

    // User-interface thread. One drag step to the pointer's screen y; fine
    // (Shift held) moves five times slower.
    void drag(int32_t screen_y, bool fine);
    // User-interface thread. Draws the frame for the value (or the step) and
    // records it in drawn_frame.
    void draw(HDC dc, BLENDFUNCTION blend);
    // The frame drawing would pick: by the step when stepped, else by the value.
    int32_t frameToDraw() const;
    // The frame the value alone calls for (the repaint check's rule).
    int32_t continuousFrame() const;
    // The normalized value the host hears: the value, or step / (step_count - 1).
    float hostValue() const;
    // Strictly inside: x < px < x + w and y < py < y + h.
    bool contains(int32_t px, int32_t py) const;
};
