// The editor object, its window and its painting.
#include "editor/editor.h"

#include "editor/film_strip.h"
#include "editor/module_instance.h"
#include "params/choices.h"
#include "params/parameters.h"
#include "params/whole_field.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <cstring>

namespace {

// The five pictures around the program bar and the LED, at their drawn size.
struct Picture {
    int32_t image;
    int32_t x, y, w, h;
};
constexpr Picture kBackground{1, 0, 0, editor_t::kWidth, editor_t::kHeight};
constexpr Picture kPreviousArrow{2, 557, 28, 33, 14};
constexpr Picture kNextArrow{3, 557, 42, 33, 18};
constexpr Picture kLoadButton{4, 589, 28, 33, 32};
constexpr Picture kSaveButton{5, 622, 28, 33, 32};
constexpr Picture kActivityLed{6, 642, 3, 25, 24};
constexpr Picture kPictures[editor_t::kBitmapCount] = {kBackground, kPreviousArrow, kNextArrow,
                                                       kLoadButton, kSaveButton,    kActivityLed};

constexpr RECT kProgramNameBox{354, 32, 548, 54};
constexpr float kKnobSensitivity = 0.006f;
constexpr float kWheelSensitivity = 0.009f;
constexpr int32_t kPitchBendSlot = 1;
constexpr int32_t kModWheelSlot = 2;
constexpr const char* kInitialProgramName = "Default";

// The switches that pick which knob of a shared place shows.
constexpr int32_t kLfoSyncSlot = 5;
constexpr int32_t kOsc2ModeSlot = 67;
constexpr int32_t kOsc3ModeSlot = 68;

constexpr int32_t kTooltipTextSize = 80;

constexpr BLENDFUNCTION kBlend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

HRSRC findImage(int32_t image) {
    char name[8];
    std::snprintf(name, sizeof name, "#%d", static_cast<int>(image));
    return FindResourceA(moduleInstance, name, "PNG");
}

// The value the controls show of a normalized value: within 0..1, NaN as 0.
// The parameter itself keeps what it was sent; only its control is bounded.
float shownValue(float value) {
    if (!(value > 0.0f)) return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

} // namespace

// The VST layer's editor keeps no plug-in object: everything goes to host.
editor_t::editor_t(EditorHost& host) : AEffEditor(nullptr), host(host) {
    systemWindow = nullptr;
    Gdiplus::GdiplusStartupInput input; // version 1, no debug callback, no suppression
    if (Gdiplus::GdiplusStartup(&gdiplus_token, &input, nullptr) != Gdiplus::Ok) gdiplus_token = 0;
    buildControls();
    loadImages();
    controls[kPitchBendSlot].knob->sensitivity = kWheelSensitivity;
    controls[kModWheelSlot].knob->sensitivity = kWheelSensitivity;
    rect = new ERect{0, 0, static_cast<int16_t>(kHeight), static_cast<int16_t>(kWidth)};
    // One spare byte beyond the box keeps the text terminated whatever is
    // copied into its 96 bytes.
    program_name = new char[kProgramNameSize + 1]();
    std::strcpy(program_name, kInitialProgramName);
}

editor_t::~editor_t() {
    // A host that deletes the plug-in with the editor still open must not leave
    // a window behind that points at this object.
    if (window) close();
    if (gdiplus_token) Gdiplus::GdiplusShutdown(gdiplus_token);
    freeControls();
    if (program_menu) DestroyMenu(program_menu);
    delete rect;
    delete[] program_name;
}

void editor_t::buildControls() {
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const control_layout_t& layout = controlLayout[slot];
        if (layout.kind == control_kind::selector) {
            selector_t* s = new selector_t(layout.x, layout.y, layout.w, layout.h, layout.steps);
            // The items are the parameter's own value texts, in step order.
            ParameterBlock block;
            for (int32_t i = 0; i < layout.steps; ++i) {
                applyParameterValue(block, layout.parameter,
                                    static_cast<float>(i) / static_cast<float>(layout.steps - 1));
                char text[kParameterTextLimit + 1] = {};
                if (parameterDisplay(block, layout.parameter, text)) s->setItemText(i, text);
            }
            controls[slot].selector = s;
            continue;
        }
        knob_t* k = new knob_t{};
        k->x = layout.x;
        k->y = layout.y;
        k->w = layout.w;
        k->h = layout.h;
        k->frame_count = layout.frames;
        k->step_count = layout.steps;
        k->strip = nullptr; // from loadImages
        k->drawn_frame = -1;
        k->last_step = -1;
        k->anchor_y = -1;
        k->sensitivity = kKnobSensitivity;
        k->bipolar = layout.bipolar;
        // Set here already, not only at the first paint, so that a knob moves by
        // its rule even before its window has ever been drawn.
        k->stepped = layout.stepped;
        controls[slot].knob = k;
    }
    // The defaults, in slot order, once every control exists.
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const control_layout_t& layout = controlLayout[slot];
        if (selector_t* s = controls[slot].selector) {
            s->selected = layout.default_step;
        } else if (knob_t* k = controls[slot].knob) {
            k->value = controlDefaultValue(layout);
            if (layout.stepped) k->step = layout.default_step;
        }
    }
}

void editor_t::freeControls() {
    for (control_t& control : controls) {
        delete control.knob; // its strip belongs to the shared images
        if (control.selector) control.selector->destroy();
        control = control_t{};
    }
}

// The pictures and strips come from the process's shared images: decoded by
// the first editor, only looked up by every later one.
void editor_t::loadImages() {
    for (int32_t i = 0; i < kBitmapCount; ++i)
        bitmaps[i] = images.image(moduleInstance, findImage(kPictures[i].image), kPictures[i].w,
                                  kPictures[i].h);
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        const control_layout_t& layout = controlLayout[slot];
        if (knob_t* k = controls[slot].knob)
            k->strip = images.image(moduleInstance, findImage(layout.image), layout.w,
                                    layout.frames * layout.h);
    }
}

bool editor_t::getRect(ERect** out) {
    *out = rect;
    return true;
}

bool editor_t::open(void* parent) {
    // A second open without a close replaces the first window rather than
    // leaving it behind.
    if (window) close();
    systemWindow = parent;
    WNDCLASSA windowClass{};
    windowClass.style = 0; // no double clicks: each press is handled in full
    windowClass.lpfnWndProc = editorWindowProc;
    windowClass.hInstance = moduleInstance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass); // already registered by another instance: used as it is

    HWND created = CreateWindowExA(0, kWindowClass, kWindowClass, WS_CHILD, CW_USEDEFAULT,
                                   CW_USEDEFAULT, kWidth, kHeight, static_cast<HWND>(parent),
                                   nullptr, moduleInstance, nullptr);
    storeWhole(window, created);
    tooltip_shown = false;
    if (!created) return true; // nothing to show; the host still gets its answer
    SetWindowLongPtrA(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(created, SW_SHOWDEFAULT);

    tooltip_window = nullptr;
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
    if (InitCommonControlsEx(&classes)) {
        tooltip_window = CreateWindowExA(
            0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, created, nullptr, moduleInstance, nullptr);
        if (tooltip_window) {
            SetWindowPos(tooltip_window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            tool_info = TOOLINFOA{};
            tool_info.cbSize = TTTOOLINFOA_V2_SIZE; // without the trailing reserved pointer
            tool_info.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRACK | TTF_ABSOLUTE;
            tool_info.hwnd = created;
            tool_info.uId = reinterpret_cast<UINT_PTR>(created);
            SendMessageA(tooltip_window, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool_info));
        }
    }
    SetTimer(created, kTooltipTimer, kTooltipPeriodMs, nullptr);
    return true;
}

void editor_t::close() {
    HWND closing = window;
    if (closing) KillTimer(closing, kTooltipTimer);
    // A popup given a child window as its owner belongs to that child's
    // top-level window, the host's: destroying the editor window alone would
    // leave the tooltip behind at every close.
    if (tooltip_window) DestroyWindow(tooltip_window);
    if (closing) DestroyWindow(closing);
    // Forgotten at once, so that the audio thread never reaches a handle that
    // may already name another window.
    storeWhole(window, static_cast<HWND>(nullptr));
    tooltip_window = nullptr;
    tooltip_shown = false;
    // The class would outlive the library otherwise; this fails harmlessly
    // while another instance's window still uses it.
    UnregisterClassA(kWindowClass, moduleInstance);
    systemWindow = nullptr;
}

void editor_t::invalidate() {
    HWND w = loadWhole(window);
    if (w && IsWindowVisible(w)) InvalidateRect(w, nullptr, TRUE);
}

void editor_t::showActivity(int32_t gate_led) {
    storeWhole(activity_led, gate_led);
    invalidate();
}

void editor_t::parameterChanged(int32_t index, float value) {
    const int32_t slot = controlSlot(index);
    if (slot >= 0) {
        const control_layout_t& layout = controlLayout[slot];
        const float shown = shownValue(value);
        if (selector_t* s = controls[slot].selector) {
            storeWhole(s->selected, stepForValue(shown, layout.steps - 1));
        } else if (knob_t* k = controls[slot].knob) {
            storeWhole(k->value, shown);
            if (layout.stepped) storeWhole(k->step, stepForValue(shown, layout.steps - 1));
        }
    }
    // drawn_frame and last_step stay: the next paint shows the new value.
    invalidate();
}

bool editor_t::controlVisible(int32_t slot) const {
    const auto lfoSync = [this] {
        return choiceOf<LfoSync>(loadWhole(controls[kLfoSyncSlot].knob->step));
    };
    const auto mode = [this](int32_t modeSlot) {
        return choiceOf<FrequencyMode>(loadWhole(controls[modeSlot].knob->step));
    };
    switch (controlLayout[slot].parameter) {
    case param::lfo_rate_normal:
        return lfoSync() != LfoSync::Sync;
    case param::lfo_rate_synced:
        return lfoSync() == LfoSync::Sync;
    case param::osc2_freq_normal:
        return mode(kOsc2ModeSlot) == FrequencyMode::Normal;
    case param::osc2_freq_sensitive:
        return mode(kOsc2ModeSlot) == FrequencyMode::Fine;
    case param::osc2_freq_semitones:
        return mode(kOsc2ModeSlot) == FrequencyMode::Semitones;
    case param::osc3_freq_normal:
        return mode(kOsc3ModeSlot) == FrequencyMode::Normal;
    case param::osc3_freq_sensitive:
        return mode(kOsc3ModeSlot) == FrequencyMode::Fine;
    case param::osc3_freq_semitones:
        return mode(kOsc3ModeSlot) == FrequencyMode::Semitones;
    default:
        return true;
    }
}

void editor_t::drawControls(HDC dc, BLENDFUNCTION blend) {
    // Slot order is the drawing order.
    for (int32_t slot = 0; slot < kControlCount; ++slot) {
        if (selector_t* s = controls[slot].selector) {
            s->draw(dc);
        } else if (knob_t* k = controls[slot].knob) {
            k->stepped = controlLayout[slot].stepped;
            if (controlVisible(slot)) k->draw(dc, blend);
        }
    }
}

bool editor_t::needsRepaint() const {
    // Hidden knobs count too: one never drawn keeps its drawn_frame of -1.
    for (const control_t& control : controls)
        if (control.knob && control.knob->continuousFrame() != control.knob->drawn_frame)
            return true;
    return false;
}

void editor_t::paint(HDC target) {
    HDC buffer = CreateCompatibleDC(target);
    HBITMAP surface = CreateCompatibleBitmap(target, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(buffer, surface);

    for (int32_t i = 0; i < kBitmapCount - 1; ++i)
        blitFilmStripFrame(buffer, kBlend, bitmaps[i], kPictures[i].x, kPictures[i].y,
                           kPictures[i].w, kPictures[i].h, 0);

    RECT box = kProgramNameBox;
    HFONT font = createEditorFont();
    HGDIOBJ previousFont = SelectObject(buffer, font);
    SetBkMode(buffer, TRANSPARENT);
    SetTextColor(buffer, RGB(0, 0, 0));
    // A name wider than the box shows its beginning and an ellipsis at the
    // end (centred alone, it would lose both ends); one that fits is centred.
    DrawTextA(buffer, program_name, static_cast<int>(strnlen(program_name, kProgramNameSize)), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    SelectObject(buffer, previousFont);
    DeleteObject(font);

    if (loadWhole(activity_led) > 0)
        blitFilmStripFrame(buffer, kBlend, bitmaps[5], kActivityLed.x, kActivityLed.y,
                           kActivityLed.w, kActivityLed.h, 0);
    drawControls(buffer, kBlend);

    BitBlt(target, 0, 0, kWidth, kHeight, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, previous);
    DeleteObject(surface);
    DeleteDC(buffer);
}

void editor_t::updateTooltip() {
    POINT cursor{};
    GetCursorPos(&cursor);
    char text[kTooltipTextSize] = "Error";
    POINT anchor{0, 0};
    // The tooltip's own window counts as the editor: a drag downward passes
    // the pointer over it, and the tooltip must stay while the drag goes on.
    const HWND under = WindowFromPoint(cursor);
    bool show = under == window || (tooltip_window && under == tooltip_window);
    if (show) {
        tooltipText(text, kTooltipTextSize, anchor);
        show = anchor.x != 0 || anchor.y != 0;
    }
    if (!show) {
        if (tooltip_shown && tooltip_window)
            SendMessageA(tooltip_window, TTM_TRACKACTIVATE, FALSE,
                         reinterpret_cast<LPARAM>(&tool_info));
        tooltip_shown = false;
        return;
    }
    if (!tooltip_window) return;
    ClientToScreen(window, &anchor);
    tool_info.lpszText = text;
    SendMessageA(tooltip_window, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool_info));
    SendMessageA(tooltip_window, TTM_TRACKPOSITION, 0, MAKELPARAM(anchor.x, anchor.y));
    if (!tooltip_shown) {
        SendMessageA(tooltip_window, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_info));
        tooltip_shown = true;
    }
}

void editor_t::chooseProgram(int32_t program) {
    host.setProgram(program);
    host.forgetLoadedProgram();
    program_menu_pending = false;
    browsing_patch_folder = false;
}

LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    editor_t* editor = reinterpret_cast<editor_t*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!editor) return DefWindowProcA(window, message, wParam, lParam);
    // Positions are unsigned 16-bit words: left of or above the window (while
    // the mouse is captured) they read as large numbers and hit nothing.
    const int32_t px = LOWORD(lParam);
    const int32_t py = HIWORD(lParam);
    auto recordCursor = [editor] {
        POINT cursor{};
        GetCursorPos(&cursor);
        editor->cursor_screen_x = cursor.x;
        editor->cursor_screen_y = cursor.y;
    };
    auto invalidate = [window] { InvalidateRect(window, nullptr, TRUE); };

    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        editor->paint(dc); // the whole picture, whatever the update region
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        // The same picture for PrintWindow and hosts that capture the editor.
        editor->paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel
    case WM_COMMAND:
        if (editor->program_menu_pending)
            editor->chooseProgram(LOWORD(wParam));
        else
            editor->onCommand(LOWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == editor_t::kTooltipTimer) editor->updateTooltip();
        return 0;
    case WM_MOUSEMOVE:
        editor->mouse_x = px;
        editor->mouse_y = py;
        recordCursor();
        editor->onMouseMove();
        if (editor->needsRepaint()) invalidate();
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(window);
        editor->click_x = px;
        editor->click_y = py;
        recordCursor();
        editor->onPresetBarClick();
        editor->onLeftButtonDown();
        invalidate();
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        editor->onLeftButtonUp();
        invalidate();
        return 0;
    case WM_RBUTTONDOWN:
        editor->click_x = px;
        editor->click_y = py;
        editor->showMidiLearnMenu(); // no repaint
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
