// An editor built in-process on a stand-in host that records what the editor
// asks of its plug-in, with the images taken from this test program's own
// resources.
#pragma once

#include "editor/editor.h"
#include "editor/editor_host.h"
#include "tests/support/drawn_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

extern HINSTANCE moduleInstance;

// The requests the host of a DAW would see, in the order they are made.
enum class Request { BeginEdit, Automate, EndEdit };

struct HostCall {
    Request request;
    int32_t index;
    float value;
    bool operator==(const HostCall&) const = default;
};

// A plug-in of `programs` programs, at `program`, without a state, as far as
// the editor can tell.
class StandInHost final : public EditorHost {
public:
    std::vector<HostCall> calls;
    std::vector<int32_t> learnArmed;  // parameters, in the order armed
    std::vector<int32_t> forgetArmed; // parameters, in the order armed
    std::vector<int32_t> programsSet; // setProgram's numbers, in order
    int32_t program = 0;
    int32_t programs = 1;
    float everyValue = 0.0f; // what getParameter answers for any parameter

    void setParameterAutomated(int32_t index, float value) override {
        calls.push_back({Request::Automate, index, value});
    }
    float getParameter(int32_t) override { return everyValue; }
    void beginEdit(int32_t index) override { calls.push_back({Request::BeginEdit, index, 0.0f}); }
    void endEdit(int32_t index) override { calls.push_back({Request::EndEdit, index, 0.0f}); }
    void armMidiLearn(int32_t index) override { learnArmed.push_back(index); }
    void armMidiForget(int32_t index) override { forgetArmed.push_back(index); }
    int32_t getProgram() override { return program; }
    void setProgram(int32_t number) override { programsSet.push_back(number); }
    void forgetLoadedProgram() override {}
    int32_t programCount() override { return programs; }
    const char* programName(int32_t program) override { return program == 0 ? "Default" : nullptr; }
    const char* programShortName(int32_t program) override { return programName(program); }
    int32_t programBankCount() override { return 0; }
    ProgramMenuBank programBank(int32_t) override { return {nullptr, 0, 0}; }
    int32_t getChunk(void** data) override {
        *data = nullptr;
        return 0;
    }
    int32_t setChunk(void*, int32_t) override { return -1; }
};

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousModule = moduleInstance;
        moduleInstance = GetModuleHandleA(nullptr);
        editor = std::make_unique<editor_t>(host);
    }
    void TearDown() override {
        editor.reset();
        moduleInstance = previousModule;
    }

    knob_t& knob(int32_t parameter) { return *editor->knobAt(controlSlot(parameter)); }
    selector_t& selector(int32_t parameter) { return *editor->selectorAt(controlSlot(parameter)); }

    // The whole picture painted into a 32-bit DIB, as top-down rows of
    // 0xAARRGGBB; then whatever `over` draws into the same DIB.
    std::vector<uint32_t> paintPicture(const std::function<void(HDC)>& over = {}) {
        return drawnPixels(editor_t::kWidth, editor_t::kHeight, [&](HDC dc) {
            editor->paint(dc);
            if (over) over(dc);
        });
    }

    StandInHost host;
    std::vector<HostCall>& calls = host.calls;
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
