#include "editor/film_strip.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstring>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// White with zero alpha: what the scaled picture starts from.
constexpr ARGB clearColour = 0x00ffffff;
// Transparent black behind the picture when it becomes a GDI bitmap.
constexpr ARGB hbitmapBackground = 0x00000000;

// Releases, in reverse order of making, whatever a load made so far.
struct LoadScratch {
    HGLOBAL memory = nullptr;
    void* locked = nullptr;
    IStream* stream = nullptr;
    GpBitmap* source = nullptr;
    GpBitmap* destination = nullptr;
    GpGraphics* graphics = nullptr;

    ~LoadScratch() {
        if (graphics) GdipDeleteGraphics(graphics);
        if (destination) GdipDisposeImage(destination);
        if (source) GdipDisposeImage(source);
        if (stream) stream->Release();
        if (locked) GlobalUnlock(memory);
        if (memory) GlobalFree(memory);
    }
};

} // namespace

HBITMAP loadPngResourceBitmap(HMODULE module, HRSRC resource, int width, int height) {
    if (!resource) return nullptr;
    const DWORD size = SizeofResource(module, resource);
    if (size == 0) return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;

    LoadScratch s;
    s.memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!s.memory) return nullptr;
    s.locked = GlobalLock(s.memory);
    if (!s.locked) return nullptr;
    std::memcpy(s.locked, bytes, size);
    // The memory stays ours: the stream must not free it on release.
    if (CreateStreamOnHGlobal(s.memory, FALSE, &s.stream) != S_OK) return nullptr;
    if (GdipCreateBitmapFromStream(s.stream, &s.source) != Ok) return nullptr;
    if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr,
                                  &s.destination) != Ok)
        return nullptr;
    if (GdipGetImageGraphicsContext(s.destination, &s.graphics) != Ok) return nullptr;

    GdipSetCompositingMode(s.graphics, CompositingModeSourceCopy);
    GdipSetCompositingQuality(s.graphics, CompositingQualityHighQuality);
    GdipSetPixelOffsetMode(s.graphics, PixelOffsetModeNone);
    GdipSetSmoothingMode(s.graphics, SmoothingModeHighQuality);
    GdipSetInterpolationMode(s.graphics, InterpolationModeHighQualityBicubic);
    GdipGraphicsClear(s.graphics, clearColour);
    // Both directions are scaled at once, here and never again while painting.
    if (GdipDrawImageRectI(s.graphics, s.source, 0, 0, width, height) != Ok) return nullptr;

    HBITMAP bitmap = nullptr;
    if (GdipCreateHBITMAPFromBitmap(s.destination, &bitmap, hbitmapBackground) != Ok)
        return nullptr;
    return bitmap;
}

void blitFilmStripFrame(HDC target, BLENDFUNCTION blend, HBITMAP strip, int x, int y, int w, int h,
                        int frame) {
    if (!strip || w <= 0 || h <= 0) return;
    BITMAP info;
    if (GetObjectW(strip, sizeof info, &info) != sizeof info) return;
    // A frame outside the strip draws nothing (also where frame * h would overflow).
    const long long top = static_cast<long long>(frame) * h;
    if (frame < 0 || top + h > info.bmHeight || w > info.bmWidth) return;

    HDC memory = CreateCompatibleDC(target);
    if (!memory) return;
    HGDIOBJ previous = SelectObject(memory, strip);
    AlphaBlend(target, x, y, w, h, memory, 0, static_cast<int>(top), w, h, blend);
    SelectObject(memory, previous);
    DeleteDC(memory);
}
