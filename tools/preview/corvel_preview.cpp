// Composes the editor's panel as it first opens, with the editor's own image
// loading and frame drawing: background, program bar buttons, the lit activity
// LED, every visible control at its default frame, the program name and the
// selector texts. Writes it as a 1024 x 564 PNG:
//   corvel_preview.exe <output.png>
// The images come from the resources linked into this program.
#include "editor/film_strip.h"
#include "resources/generator/artwork_layout.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr int windowWidth = 1024, windowHeight = 564;

struct SelectorText {
    int x, y, w, h;
    const char* text;
};

// The program name box and every selector showing its default item.
const SelectorText texts[] = {
    {354, 32, 194, 22, "Default"},  {279, 32, 35, 22, "12"},        {184, 487, 70, 18, "Noise"},
    {184, 511, 70, 18, "LFO Rate"}, {184, 534, 70, 18, "Constant"}, {309, 487, 70, 18, "Noise"},
    {309, 511, 70, 18, "LFO Rate"}, {309, 534, 70, 18, "Constant"}, {434, 487, 70, 18, "4"},
    {434, 511, 70, 18, "1"},        {434, 534, 70, 18, "Standard"}, {559, 487, 70, 18, "Classic"},
    {559, 511, 70, 18, "Legato"},   {559, 534, 70, 18, "Last"},
};

HBITMAP load(int id, int w, int h) {
    char name[16];
    std::snprintf(name, sizeof name, "#%d", id);
    HMODULE module = GetModuleHandleA(nullptr);
    return loadPngResourceBitmap(module, FindResourceA(module, name, "PNG"), w, h);
}

bool draw(HDC dc, const BLENDFUNCTION& blend, int id, int x, int y, int w, int h, int frames,
          int frame) {
    HBITMAP bitmap = load(id, w, h * frames);
    if (!bitmap) {
        std::fprintf(stderr, "image %d did not load\n", id);
        return false;
    }
    blitFilmStripFrame(dc, blend, bitmap, x, y, w, h, frame);
    DeleteObject(bitmap);
    return true;
}

void drawText(HDC dc, const SelectorText& t) {
    HFONT font = CreateFontA(14, 6, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             FIXED_PITCH, "Consolas");
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT r{t.x, t.y, t.x + t.w, t.y + t.h};
    DrawTextA(dc, t.text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, previous);
    DeleteObject(font);
}

bool savePng(const uint32_t* pixels, const wchar_t* path) {
    // The PNG encoder's class identifier.
    const CLSID png = {
        0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    GpBitmap* image = nullptr;
    if (GdipCreateBitmapFromScan0(windowWidth, windowHeight, windowWidth * 4, PixelFormat32bppRGB,
                                  reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels)),
                                  &image) != Ok)
        return false;
    const bool ok = GdipSaveImageToFile(image, path, &png, nullptr) == Ok;
    GdipDisposeImage(image);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = windowWidth;
    bi.bmiHeader.biHeight = -windowHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, canvas);

    // The editor's paint order: background and bar, name, LED, then the controls.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    bool ok = true;
    const auto& pictures = artwork::pictureArt();
    for (int i = 0; i < 5; ++i) {
        const auto& p = pictures[i];
        ok = draw(dc, blend, p.image, p.x, p.y, p.w, p.h, 1, 0) && ok;
    }
    drawText(dc, texts[0]);
    const auto& led = pictures[5];
    ok = draw(dc, blend, led.image, led.x, led.y, led.w, led.h, 1, 0) && ok;
    for (const artwork::ControlArt& c : artwork::controlArt()) {
        if (c.sharesPlace) continue; // hidden by default behind the first of its place
        ok = draw(dc, blend, c.image, c.x, c.y, c.w, c.h, c.frames, c.defaultFrame) && ok;
    }
    for (size_t i = 1; i < sizeof texts / sizeof texts[0]; ++i)
        drawText(dc, texts[i]);
    GdiFlush();

    std::wstring path(argv[1], argv[1] + std::strlen(argv[1]));
    if (!savePng(static_cast<const uint32_t*>(bits), path.c_str())) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        ok = false;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(canvas);
    GdiplusShutdown(token);
    return ok ? 0 : 1;
}
