// An editor built in-process on a stand-in plug-in whose host callback records
// every call, with the images taken from this test program's own resources.
#pragma once

#include "editor/editor.h"
#include "vst/audio_effect_x.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

extern HINSTANCE moduleInstance;

struct HostCall {
    int32_t opcode;
    int32_t index;
    float opt;
    bool operator==(const HostCall&) const = default;
};

inline std::vector<HostCall>* recordedCalls = nullptr;

inline intptr_t recordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    if (opcode == audioMasterVersion) return 2400;
    if (recordedCalls) recordedCalls->push_back({opcode, index, opt});
    return 0;
}

class StandInPlugin : public AudioEffectX {
public:
    StandInPlugin() : AudioEffectX(recordingHost, 1, 76) {}
    void processReplacing(float**, float**, int32_t) override {}
};

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousModule = moduleInstance;
        moduleInstance = GetModuleHandleA(nullptr);
        recordedCalls = &calls;
        editor = std::make_unique<editor_t>(&plugin);
    }
    void TearDown() override {
        editor.reset();
        recordedCalls = nullptr;
        moduleInstance = previousModule;
    }

    knob_t& knob(int32_t parameter) { return *editor->knobAt(controlSlot(parameter)); }
    selector_t& selector(int32_t parameter) { return *editor->selectorAt(controlSlot(parameter)); }

    // The whole picture painted into a 32-bit DIB, as top-down rows of 0xAARRGGBB.
    std::vector<uint32_t> paintPicture() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = editor_t::kWidth;
        info.bmiHeader.biHeight = -editor_t::kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        HBITMAP target = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        HGDIOBJ previous = SelectObject(dc, target);
        editor->paint(dc);
        GdiFlush();
        const uint32_t* pixels = static_cast<const uint32_t*>(bits);
        std::vector<uint32_t> picture(pixels, pixels + editor_t::kWidth * editor_t::kHeight);
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(target);
        return picture;
    }

    StandInPlugin plugin;
    std::vector<HostCall> calls;
    std::unique_ptr<editor_t> editor;
    HINSTANCE previousModule = nullptr;
};

// Whether two pictures differ anywhere inside the rectangle.
inline bool regionDiffers(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x,
                          int y, int w, int h) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            if ((a[row * editor_t::kWidth + column] & 0xffffff) !=
                (b[row * editor_t::kWidth + column] & 0xffffff))
                return true;
    return false;
}
