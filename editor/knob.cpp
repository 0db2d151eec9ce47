/*
 * Turns vertical pointer travel into a value from 0 to 1, derives the nearest step from it and
 * picks the strip's frame from one or the other. drag measures from anchor_y, which the press must
 * set first and each drag step moves on; drawing and the host's value then read what drag stored.
 */
#include "editor/knob.h"

#include "editor/film_strip.h"
#include "params/whole_field.h"

namespace {

constexpr float kHoldDistance = 0.3f;      // detent travel before the knob moves on
constexpr float kFineHoldDistance = 0.06f; // the same in fine mode
constexpr float kFineDivisor = 5.0f;
constexpr float kSwitchPixelsPerValue = 80.0f; // strips of 3 frames or fewer
constexpr int32_t kSwitchFrameLimit = 3;
constexpr float kCentre = 0.5f;

} // namespace

int32_t stepForValue(float value, int32_t n) {
    // Halves round up: with n = 4, 0.6 gives 2.4 + 0.5 and so step 2, while 0.625 gives exactly
    // 3.0 and so step 3.
    return static_cast<int32_t>(static_cast<double>(static_cast<float>(n) * value) + 0.5);
}

void knob_t::drag(int32_t screen_y, bool fine) {
    float d = static_cast<float>(anchor_y - screen_y); // up raises the value
    float hold = kHoldDistance;
    if (fine) {
        d /= kFineDivisor;
        hold = kFineHoldDistance;
    }
    const float delta =
        frame_count > kSwitchFrameLimit ? d * sensitivity : d / kSwitchPixelsPerValue;

    const float before = loadWhole(value);
    float v = before;
    if (bipolar && !stepped) {
        // The movement that reaches the centre already counts towards the hold.
        if (before < kCentre && before + delta >= kCentre) {
            held_from_below = true;
            held_distance = 0.0f;
            v = kCentre;
        } else if (before > kCentre && before + delta <= kCentre) {
            held_from_above = true;
            held_distance = 0.0f;
            v = kCentre;
        }
        // Going from 0.49 by 0.02 pins the value at 0.5 with 0.02 held. Further steps only add to
        // the held travel until one finds it at 0.3 or more, which releases the knob and moves it
        // by its own delta.
        if (held_from_below) {
            // Turning back releases at once, and this step already moves the value.
            if (delta < 0.0f)
                held_from_below = false;
            else if (held_distance < hold)
                held_distance += delta;
            else
                held_from_below = false;
        } else if (held_from_above) {
            if (delta > 0.0f)
                held_from_above = false;
            else if (held_distance < hold)
                held_distance -= delta;
            else
                held_from_above = false;
        }
        if (!held_from_below && !held_from_above) v += delta;
    } else {
        v += delta;
    }
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    anchor_y = screen_y; // travel beyond either end is lost

    const int32_t n = step_count - 1;
    const int32_t s = stepForValue(v, n);
    // With 3 steps, 0.26 gives step 1 and snaps to 0.5; falling back to step 0 then takes a value
    // below 0.25.
    if (stepped && s != last_step) {
        // Jump to the new step's exact place; between changes the value moves freely.
        last_step = s;
        v = static_cast<float>(s) / static_cast<float>(n);
    }
    storeWhole(value, v);
    storeWhole(step, s);
}

int32_t knob_t::frameToDraw() const {
    if (!stepped) return continuousFrame();
    const float position = static_cast<float>(loadWhole(step)) / static_cast<float>(step_count - 1);
    return static_cast<int32_t>(
        static_cast<double>(position * static_cast<float>(frame_count - 1)) + 0.5);
}

int32_t knob_t::continuousFrame() const {
    return stepForValue(loadWhole(value), frame_count - 1);
}

void knob_t::draw(HDC dc, BLENDFUNCTION blend) {
    const int32_t frame = frameToDraw();
    blitFilmStripFrame(dc, blend, strip, x, y, w, h, frame);
    drawn_frame = frame;
}

float knob_t::hostValue() const {
    if (!stepped) return loadWhole(value);
    // The step, not the freely moving value: at 0.6 with 3 steps the host hears 0.5.
    return static_cast<float>(loadWhole(step)) / static_cast<float>(step_count - 1);
}

bool knob_t::contains(int32_t px, int32_t py) const {
    return px > x && px < x + w && py > y && py < y + h;
}
