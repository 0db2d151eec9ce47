// What the editor window shows, captured as a host's screenshot would: the
// client area through PrintWindow into a bitmap of the test's own.
#pragma once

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
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, target);
    PrintWindow(window, dc, PW_CLIENTONLY);
    GdiFlush();
    Picture picture;
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + kWidth * kHeight);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(target);
    return picture;
}

inline bool regionDiffers(const Picture& a, const Picture& b, int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            if (a.at(column, row) != b.at(column, row)) return true;
    return false;
}

} // namespace window_picture
