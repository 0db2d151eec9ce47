// An engine frame: four single-precision lanes processed alike. Output frames
// carry left in lane 0 and right in lane 1 (lanes 2 and 3 stay 0); the
// oscillator bank carries oscillators 1 to 3 in lanes 0 to 2.
#pragma once

struct alignas(16) EngineFrame {
    float lane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
