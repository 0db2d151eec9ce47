// What the editor window shows, captured as a host's screenshot would: the
// client area through PrintWindow into a bitmap of the test's own.
#pragma once

#include "tests/support/drawn_pixels.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace window_picture {

// The editor's client size, as it answers effEditGetRect.
constexpr int kWidth = 1024;
constexpr int kHeight = 564;

struct Picture {
    std::vector<uint32_t> pixels; // top-down rows of 0x00RRGGBB
    uint32_t at(int x, int y) const { return pixels[y * kWidth + x] & 0xffffff; }
};

// What the window shows, through PrintWindow into a DIB of our own.
inline Picture capture(HWND window) {
    return {drawnPixels(kWidth, kHeight, [&](HDC dc) { PrintWindow(window, dc, PW_CLIENTONLY); })};
}

inline bool regionDiffers(const Picture& a, const Picture& b, int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            if (a.at(column, row) != b.at(column, row)) return true;
    return false;
}

} // namespace window_picture
