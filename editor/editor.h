// The plug-in's editor: one per instance, built with the plug-in and living as
// long as it, so that its images and its 70 controls exist also while no window
// is open (the images are the process's shared ones). The host opens it on a
// window of its own; the editor then shows a 1024 x 564 child window painted
// through a back buffer, a tracking tooltip and a 100 ms tooltip timer, and
// destroys them again at close.
//
// Threads: everything runs on the host's user-interface thread except
// parameterChanged and showActivity, which the audio thread calls too; they
// write single 32-bit values and queue a repaint, nothing more.
#pragma once

#include "editor/control_layout.h"
#include "editor/editor_host.h"
#include "editor/knob.h"
#include "editor/selector.h"
#include "editor/shared_images.h"
#include "vst/aeff_editor.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string_view>

// One slot of the editor: exactly one of the two is set, as the layout says.
struct control_t {
    knob_t* knob = nullptr;
    selector_t* selector = nullptr;
};

struct editor_t : public AEffEditor {
    static constexpr int32_t kWidth = 1024;
    static constexpr int32_t kHeight = 564;
    static constexpr int32_t kProgramNameSize = 96; // at most 95 characters and a zero
    static constexpr int32_t kBitmapCount = 6;
    static constexpr int32_t kPatchPathSize = 260;
    static constexpr int32_t kPatchPathCount = 1024;
    static constexpr const char* kWindowClass = "RM-4 Corvel Synthesizer";
    static constexpr UINT_PTR kTooltipTimer = 0;
    static constexpr UINT kTooltipPeriodMs = 100;

    // Host thread creating the plug-in: takes the images, builds the controls.
    // The editor reaches its plug-in only through host, which outlives it.
    explicit editor_t(EditorHost& host);
    // Host thread deleting the plug-in.
    ~editor_t() override;

    // User-interface thread: the editor's size, always 1024 x 564.
    bool getRect(ERect** rect) override;
    // User-interface thread: the window, tooltip and timer inside parent; true.
    bool open(void* parent) override;
    // User-interface thread: timer and window destroyed.
    void close() override;

    // Any thread, the audio thread included: brings the parameter's control to
    // the normalized value and asks for a repaint when the window is visible.
    void parameterChanged(int32_t index, float value);
    // Any thread, the audio thread included: the activity LED (lit above 0).
    void showActivity(int32_t gate_led);
    // Any thread: a whole repaint when the window is visible.
    void invalidate();

    // The program and patch bar, user-interface thread (editor/program_bar.cpp).
    // A left press at click_x, click_y, with the Up and Down arrow keys as
    // they are held: steps, opens the program menu or a patch dialog.
    void onPresetBarClick();
    // The host's key event: the Up and Down arrows step like the arrows of
    // the bar and are used; every other key is left to the host.
    bool onKeyDown(VstKeyCode& key) override;
    // The bar's work, each step taken when asked for or when the press lies
    // on its area.
    void presetBarPress(bool previous, bool next);
    void stepPresetBar(int32_t delta);
    void openProgramMenu();
    void runOpenPatchDialog();
    void runSavePatchDialog();
    // The open dialog's selection changed: plays the file it names.
    void auditionSelectedPatch(HWND dialog);
    // A dialog moved to its place beside the press that opened it, kept
    // inside the work area of the editor's monitor.
    void placePatchDialog(HWND dialog, int32_t left_of_press);
    // After a loaded or saved patch file: its name in the box and its folder
    // as the one the arrows step through.
    void showPatchFile(const wchar_t* path);
    void listPatchFolder(std::wstring_view base_name);

    // User-interface thread: the current sound as a patch file at path,
    // replacing it; false at the first step that fails. Virtual, like the
    // loader, so that code outside the plug-in reaches the plug-in's own.
    virtual bool savePatchFile(const wchar_t* path);
    // User-interface thread: applies every value of the patch file at path as
    // it is read; true when the file named this instrument.
    virtual bool loadPatchFile(const wchar_t* path);

    // The control of a slot as its kind, or null.
    knob_t* knobAt(int32_t slot) const { return controls[slot].knob; }
    selector_t* selectorAt(int32_t slot) const { return controls[slot].selector; }
    // Of the knobs that share one place, only the one its mode switch picks is
    // drawn, hit and hovered; every other control is always visible.
    bool controlVisible(int32_t slot) const;

    // User-interface thread: the window's whole picture into dc.
    void paint(HDC dc);
    void drawControls(HDC dc, BLENDFUNCTION blend);
    // True when some knob shows another frame than its value calls for.
    bool needsRepaint() const;

    // Mouse and command handlers of the window, user-interface thread.
    void onMouseMove();
    void onLeftButtonDown();
    void onLeftButtonUp();
    void onCommand(int32_t id);
    // Right press at click_x, click_y: marks the visible control there and
    // shows its "MIDI Learn" / "MIDI Forget" menu; no menu off the controls.
    void showMidiLearnMenu();
    // The first step of onCommand: arms learn (id 0) or forget (any other id)
    // for the marked visible control; true when it armed one.
    bool routeMidiLearnCommand(int32_t id);
    // Timer: the tooltip's text and client anchor for the pressed, else the
    // hovered, control; leaves the anchor at (0, 0) when there is none.
    void tooltipText(char* text, int32_t size, POINT& anchor);

    // Members.
    EditorHost& host;
    control_t controls[kControlCount];
    char* program_name = nullptr; // owned, kProgramNameSize bytes and a spare zero
    HMENU program_menu = nullptr;
    ULONG_PTR gdiplus_token = 0;
    HWND window = nullptr; // also read by the audio thread, whole
    HWND tooltip_window = nullptr;
    TOOLINFOA tool_info{};
    bool tooltip_shown = false;
    bool program_menu_pending = false; // the program menu is open or its choice is on its way
    bool browsing_patch_folder = false;
    int32_t activity_led = 0;                  // written by the audio thread, whole
    wchar_t patch_folder[kPatchPathSize] = {}; // wide characters, as the file system names them
    wchar_t patch_pattern[kPatchPathSize] = {};
    int32_t patch_count = 0;
    int32_t patch_index = 0;
    wchar_t patch_paths[kPatchPathCount][kPatchPathSize] = {};
    SharedImages images;                // this editor's hold on the process's images
    HBITMAP bitmaps[kBitmapCount] = {}; // shared, read-only
    int32_t click_x = 0, click_y = 0;
    int32_t mouse_x = 0, mouse_y = 0;
    int32_t cursor_screen_x = 0, cursor_screen_y = 0;
    ERect* rect = nullptr; // owned

private:
    void buildControls();
    // Host thread, at construction: the pictures and strips from images.
    void loadImages();
    void freeControls();
    void updateTooltip();
    void resetKnob(int32_t slot);
    void chooseProgram(int32_t program);

    friend LRESULT CALLBACK editorWindowProc(HWND, UINT, WPARAM, LPARAM);
};

LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
