#include "editor/film_strip.h"

#include <objidl.h>

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The plug-in's module handle, which the plug-in's DllMain stores; here the
// tests point it at the plug-in DLL loaded as a data file.
HINSTANCE moduleInstance = nullptr;

namespace {

// The drawn size of every image: the single pictures at their place's size,
// the strips at frame width x (frames x frame height).
struct LoadedSize {
    int id, width, height;
};

const LoadedSize loadedSizes[] = {
    {1, 1024, 564}, {2, 33, 14},    {3, 33, 18},    {4, 33, 32},    {5, 33, 32},    {6, 25, 24},
    {7, 40, 4950},  {8, 40, 4950},  {9, 80, 5280},  {10, 80, 5280}, {11, 80, 320},  {12, 80, 5280},
    {13, 80, 5280}, {14, 80, 400},  {15, 80, 480},  {16, 80, 320},  {17, 80, 5280}, {18, 80, 400},
    {19, 80, 480},  {20, 80, 320},  {21, 80, 5280}, {22, 80, 480},  {23, 80, 5280}, {24, 49, 100},
    {25, 80, 5280}, {26, 80, 5280}, {27, 80, 5280}, {28, 80, 480},  {29, 80, 5280}, {30, 80, 5280},
    {31, 80, 5280}, {32, 80, 5280}, {33, 80, 480},  {34, 80, 5280}, {35, 50, 100},  {36, 50, 100},
    {37, 50, 100},  {38, 70, 4554}, {39, 35, 138},  {40, 70, 4554}, {41, 35, 138},  {42, 70, 4554},
    {43, 35, 138},  {44, 70, 4554}, {45, 35, 138},  {46, 80, 5280}, {47, 80, 5280}, {48, 80, 5280},
    {49, 80, 5280}, {50, 35, 140},  {51, 80, 5280}, {52, 80, 5280}, {53, 80, 5280}, {54, 80, 5280},
    {55, 80, 5280}, {56, 80, 5280}, {57, 80, 5280}, {58, 80, 5280}, {59, 80, 5280}, {60, 80, 5280},
    {61, 49, 150},  {62, 49, 150},  {63, 49, 100},
};

constexpr BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

class FilmStrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token); }

    static HRSRC find(int id) {
        char name[16];
        std::snprintf(name, sizeof name, "#%d", id);
        return FindResourceA(module(), name, "PNG");
    }
    static HMODULE module() { return GetModuleHandleA(nullptr); }
    static HBITMAP load(int id, int width, int height) {
        return loadPngResourceBitmap(module(), find(id), width, height);
    }

    static ULONG_PTR token;
};

ULONG_PTR FilmStrip::token = 0;

// A top-down 32-bit DIB section selected into its own memory context, whose
// pixels the test reads and writes directly (BGRA, premultiplied).
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* pixels = nullptr;
    int width, height;

    Canvas(int w, int h, uint32_t fill) : width(w), height(h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t*>(bits);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; ++i)
            pixels[i] = fill;
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    uint32_t at(int x, int y) const {
        GdiFlush();
        return pixels[y * width + x];
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// Pixels of a loaded bitmap, top row first, as BGRA words.
std::vector<uint32_t> pixelsOf(HBITMAP bitmap, int width, int height) {
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, height, out.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(rows, height);
    return out;
}

unsigned alphaOf(uint32_t p) {
    return p >> 24;
}
unsigned channel(uint32_t p, int shift) {
    return (p >> shift) & 0xff;
}

TEST_F(FilmStrip, EveryImageLoadsAtItsDrawnSizeAsA32BitBitmap) {
    for (const LoadedSize& s : loadedSizes) {
        SCOPED_TRACE(s.id);
        HBITMAP bitmap = load(s.id, s.width, s.height);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
        EXPECT_EQ(info.bmWidth, s.width);
        EXPECT_EQ(info.bmHeight, s.height);
        EXPECT_EQ(info.bmBitsPixel, 32);
        DeleteObject(bitmap);
    }
}

TEST_F(FilmStrip, MissingOrUndecodableResourcesAndImpossibleSizesGiveNull) {
    EXPECT_EQ(find(64), nullptr);
    EXPECT_EQ(loadPngResourceBitmap(module(), nullptr, 80, 80), nullptr);
    HRSRC notAPicture = find(900);
    ASSERT_NE(notAPicture, nullptr);
    EXPECT_EQ(loadPngResourceBitmap(module(), notAPicture, 80, 80), nullptr);
    HRSRC empty = find(901);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeofResource(module(), empty), 0u);
    EXPECT_EQ(loadPngResourceBitmap(module(), empty, 80, 80), nullptr);
    EXPECT_EQ(load(6, 0, 0), nullptr);
    EXPECT_EQ(load(6, -5, 24), nullptr);
}

// Every loaded pixel is premultiplied: no colour channel above its alpha.
TEST_F(FilmStrip, LoadedPixelsArePremultiplied) {
    for (int id : {1, 6, 9, 24, 38}) {
        SCOPED_TRACE(id);
        const LoadedSize& s = loadedSizes[id - 1];
        HBITMAP bitmap = load(id, s.width, s.height);
        ASSERT_NE(bitmap, nullptr);
        int partial = 0;
        for (uint32_t p : pixelsOf(bitmap, s.width, s.height)) {
            const unsigned a = alphaOf(p);
            ASSERT_LE(channel(p, 16), a);
            ASSERT_LE(channel(p, 8), a);
            ASSERT_LE(channel(p, 0), a);
            if (a > 0 && a < 255) ++partial;
        }
        if (id != 1) {
            EXPECT_GT(partial, 0) << "anti-aliased edges expected";
        }
        DeleteObject(bitmap);
    }
}

// Image 13 is stored 80 x 5247; scaled to 80 x 5280 its 66 frames fall on whole
// 80-row bands: each knob is centred in its band, with transparent rows between.
TEST_F(FilmStrip, StoredStripsThatAreNotWholeFramesScaleToWholeFrames) {
    struct Case {
        int id, width, frameHeight, frames, centreX, centreY, clearX, clearY;
    };
    const Case cases[] = {
        {13, 80, 80, 66, 40, 35, 40, 3}, // knob: centre opaque, top edge clear
        {38, 70, 69, 66, 35, 29, 35, 2}, // volume knob stored 70 x 4587
        {24, 49, 50, 2, 20, 25, 46, 2},  // sync switch stored 50 x 100: plate, then clear corner
        {39, 35, 69, 2, 17, 34, 1, 34},  // mixer switch stored 35 x 139
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HBITMAP bitmap = load(c.id, c.width, c.frames * c.frameHeight);
        ASSERT_NE(bitmap, nullptr);
        const std::vector<uint32_t> px = pixelsOf(bitmap, c.width, c.frames * c.frameHeight);
        for (int k = 0; k < c.frames; ++k) {
            SCOPED_TRACE(k);
            const int top = k * c.frameHeight;
            EXPECT_EQ(alphaOf(px[(top + c.centreY) * c.width + c.centreX]), 255u);
            EXPECT_EQ(alphaOf(px[(top + c.clearY) * c.width + c.clearX]), 0u);
            EXPECT_EQ(alphaOf(px[top * c.width]), 0u);
            EXPECT_EQ(alphaOf(px[(top + c.frameHeight - 1) * c.width + c.width - 1]), 0u);
        }
        DeleteObject(bitmap);
    }
}

TEST_F(FilmStrip, FramesOfAStripShowDifferentPositions) {
    HBITMAP sync = load(24, 49, 100);
    ASSERT_NE(sync, nullptr);
    const std::vector<uint32_t> px = pixelsOf(sync, 49, 100);
    int differing = 0;
    for (int i = 0; i < 49 * 50; ++i)
        differing += px[i] != px[49 * 50 + i];
    EXPECT_GT(differing, 50) << "the lever must move between the two frames";
    DeleteObject(sync);
}

// A synthetic strip whose every row is opaque and carries its row number in
// green (low byte) and blue (high byte): a blitted frame shows which rows came.
struct NumberedStrip {
    HBITMAP bitmap;
    explicit NumberedStrip(int width, int height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* p = static_cast<uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p[y * width + x] =
                    0xff000000u | (uint32_t(y >> 8) << 0) | (uint32_t(y & 0xff) << 8);
    }
    ~NumberedStrip() { DeleteObject(bitmap); }
    static int rowOf(uint32_t p) { return int(((p >> 8) & 0xff) | ((p & 0xff) << 8)); }
};

TEST_F(FilmStrip, FrameKIsTheBandOfRowsKTimesHeight) {
    NumberedStrip strip(80, 5280);
    for (int frame : {0, 1, 33, 65}) {
        SCOPED_TRACE(frame);
        Canvas target(100, 100, 0xff102030);
        blitFilmStripFrame(target.dc, blend, strip.bitmap, 10, 5, 80, 80, frame);
        EXPECT_EQ(NumberedStrip::rowOf(target.at(10, 5)), frame * 80);
        EXPECT_EQ(NumberedStrip::rowOf(target.at(89, 84)), frame * 80 + 79);
        EXPECT_EQ(target.at(9, 5), 0xff102030u) << "nothing left of the frame";
        EXPECT_EQ(target.at(10, 85), 0xff102030u) << "nothing below the frame";
    }
}

TEST_F(FilmStrip, FramesOutsideTheStripAndNullStripsDrawNothing) {
    NumberedStrip strip(80, 5280);
    for (int frame : {-1, 66, 1 << 30}) {
        SCOPED_TRACE(frame);
        Canvas target(80, 80, 0xff102030);
        blitFilmStripFrame(target.dc, blend, strip.bitmap, 0, 0, 80, 80, frame);
        EXPECT_EQ(target.at(0, 0), 0xff102030u);
        EXPECT_EQ(target.at(79, 79), 0xff102030u);
    }
    Canvas target(80, 80, 0xff102030);
    blitFilmStripFrame(target.dc, blend, nullptr, 0, 0, 80, 80, 0);
    EXPECT_EQ(target.at(40, 40), 0xff102030u);
}

// The LED's corners are transparent and its glow half-transparent: over a known
// background the corners stay as they were and every pixel comes out as
// source + background x (1 - alpha), the premultiplied "over".
TEST_F(FilmStrip, TransparentAreasKeepTheBackgroundAndEdgesBlendPremultiplied) {
    HBITMAP led = load(6, 25, 24);
    ASSERT_NE(led, nullptr);
    const std::vector<uint32_t> source = pixelsOf(led, 25, 24);
    const uint32_t background = 0xff4080c0;
    Canvas target(40, 40, background);
    blitFilmStripFrame(target.dc, blend, led, 5, 7, 25, 24, 0);

    EXPECT_EQ(target.at(5, 7), background);
    EXPECT_EQ(target.at(29, 30), background);
    int halfTransparent = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 25; ++x) {
            const uint32_t s = source[y * 25 + x];
            const unsigned a = alphaOf(s);
            const uint32_t d = target.at(5 + x, 7 + y);
            if (a == 0) {
                ASSERT_EQ(d, background) << x << "," << y;
            }
            if (a > 40 && a < 215) ++halfTransparent;
            for (int shift : {0, 8, 16}) {
                const double expected =
                    channel(s, shift) + channel(background, shift) * (255 - a) / 255.0;
                ASSERT_NEAR(channel(d, shift), expected, 1.5)
                    << x << "," << y << " shift " << shift;
            }
        }
    }
    EXPECT_GT(halfTransparent, 20) << "the glow should be half transparent";
    // Straight colour of the glow is a full red: premultiplied, red follows alpha.
    const uint32_t glow = source[12 * 25 + 3];
    EXPECT_GT(alphaOf(glow), 10u);
    EXPECT_NEAR(channel(glow, 16), alphaOf(glow), 4);
    DeleteObject(led);
}

// The plug-in DLL carries the same 63 images: the loader's own-module form
// finds and decodes every one at its drawn size, and nothing under 64.
TEST_F(FilmStrip, EveryImageLoadsFromThePluginDllThroughItsModuleHandle) {
    std::string path = CORVEL_PLUGIN_DLL;
    if (!path.empty() && path[0] == '/') path = "Z:" + path; // Wine's drive of the Unix root
    HMODULE dll = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(dll, nullptr) << path;
    moduleInstance = dll;
    unsigned long long imageBytes = 0;
    for (const LoadedSize& s : loadedSizes) {
        SCOPED_TRACE(s.id);
        char name[16];
        std::snprintf(name, sizeof name, "#%d", s.id);
        HRSRC resource = FindResourceA(dll, name, "PNG");
        ASSERT_NE(resource, nullptr);
        imageBytes += SizeofResource(dll, resource);
        HBITMAP bitmap = loadPngResourceBitmap(resource, s.width, s.height);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
        EXPECT_EQ(info.bmWidth, s.width);
        EXPECT_EQ(info.bmHeight, s.height);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(FindResourceA(dll, "#64", "PNG"), nullptr);
    EXPECT_EQ(FindResourceExA(dll, "PNG", "#1", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
              FindResourceA(dll, "#1", "PNG"))
        << "the images are US English resources";
    // The artwork may add a few megabytes to the library, no more.
    EXPECT_LT(imageBytes, 4ull << 20);
    moduleInstance = nullptr;
    FreeLibrary(dll);
}

} // namespace
