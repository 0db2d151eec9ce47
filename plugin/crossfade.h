// The linear crossfade from the outgoing engine to the current one after an
// engine exchange: 0.1 s at the host's rate, carried from block to block.
#pragma once

#include <cstdint>
#include <memory>

struct SynthEngine;

// Frames of each fade buffer: the outgoing engine renders at most this many at
// a time.
inline constexpr int32_t kFadeBufferFrames = 4096;

inline constexpr double kCrossfadeSeconds = 0.1;

// Mixes the outgoing engine's frames (fadeLeft, fadeRight) into the current
// engine's (left, right) for frames frames, in place. Frame n of the fade has
// the position p = n / (sampleRate x 0.1) and becomes (1 - p) x outgoing +
// p x current; frames from p = 1 on keep the current engine's output alone.
// The position is computed from the frame count rather than summed step by
// step, so the fade lasts exactly 0.1 s (4410 frames at 44,100 Hz). A rate
// that gives no positive, finite length ends the fade at once.
void mixCrossfade(float& crossfadePosition, int32_t& crossfadeFrame, float sampleRate, float* left,
                  float* right, const float* fadeLeft, const float* fadeRight, int32_t frames);

// The running crossfade and the buffers the outgoing engine renders into.
class Crossfade {
public:
    // Allocates the fade buffers; no crossfade runs.
    Crossfade();

    // Audio thread: a crossfade begins at position 0.
    void start();
    bool running() const { return position < 1.0f; }
    // 1.0 or more once the fade has ended.
    float currentPosition() const { return position; }
    // Frames of the running (or last) crossfade mixed so far.
    int32_t framesMixed() const { return frame; }

    // Audio thread: the outgoing engine renders frames frames (0 or more) into
    // the fade buffers, in pieces that fit them, and each piece is mixed into
    // outputs[0] and outputs[1].
    void render(SynthEngine& outgoing, float* const* outputs, int32_t frames, float sampleRate);

private:
    std::unique_ptr<float[]> fadeLeft;
    std::unique_ptr<float[]> fadeRight;
    float position = 1.0f;
    int32_t frame = 0;
};
