// The pixels a drawing leaves in a 32-bit top-down bitmap of the test's own:
// one place for the bitmap set-up that window captures and paint checks share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

// Rows from the top, 0x00RRGGBB in the low bits (the high byte as drawn).
inline std::vector<uint32_t> drawnPixels(int width, int height,
                                         const std::function<void(HDC)>& draw) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, target);
    draw(dc);
    GdiFlush();
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> picture(pixels, pixels + static_cast<size_t>(width) * height);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(target);
    return picture;
}
