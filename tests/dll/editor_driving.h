// Driving the real editor window of a plug-in in the test host: mouse messages
// with the cursor placed to match, popup menus read and answered from a timer
// inside their modal loop, and the tooltip timer ticked by hand.
//
// The desktop is shared with the other test programs that run at the same
// time, so windows are looked for among this process's own only, and a tick
// counts only when the cursor was still where this test put it.
#pragma once

#include "host/plugin_host.h"
#include "tests/dll/window_picture.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor_driving {

constexpr const char* kEditorClass = "RM-4 Corvel Synthesizer";
// The id of the editor's tooltip timer, whose ticks a test sends by hand.
constexpr UINT_PTR kTooltipTimer = 0;

// Visible top-level windows of one class that belong to this process.
inline std::vector<HWND> ownVisibleWindows(const char* className) {
    struct Search {
        const char* className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            Search& s = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (process == GetCurrentProcessId() && std::string(name) == s.className &&
                IsWindowVisible(window))
                s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What a popup menu showed, read inside its modal loop.
struct MenuSeen {
    int items = -1; // -1: no menu was seen
    std::vector<std::string> texts;
    std::vector<UINT> ids;
    RECT rect{};
};

// While alive, answers the next popup menu of this process: reads it, then
// posts keys to it, or closes it without a choice when there are none. A menu
// left open is closed after a few seconds, so that no test hangs in it.
class MenuAnswer {
public:
    explicit MenuAnswer(std::vector<WPARAM> keys) : keys(std::move(keys)) {
        active = this;
        timer = SetTimer(nullptr, 0, 20, tick);
    }
    ~MenuAnswer() {
        KillTimer(nullptr, timer);
        active = nullptr;
    }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;

    MenuSeen seen;

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        MenuAnswer* self = active;
        if (!self) return;
        if (++self->ticks > 200) {
            EndMenu();
            return;
        }
        if (self->seen.items >= 0) return;
        const std::vector<HWND> menus = ownVisibleWindows("#32768");
        if (menus.empty()) return;
        HWND menuWindow = menus.front();
        HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
        self->seen.items = GetMenuItemCount(menu);
        for (int i = 0; i < self->seen.items; ++i) {
            char text[64] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            self->seen.texts.push_back(text);
            self->seen.ids.push_back(GetMenuItemID(menu, i));
        }
        GetWindowRect(menuWindow, &self->seen.rect);
        if (self->keys.empty()) {
            EndMenu();
            return;
        }
        for (WPARAM key : self->keys) {
            PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
            PostMessageA(menuWindow, WM_KEYUP, key, 0);
        }
    }

    static inline MenuAnswer* active = nullptr;
    std::vector<WPARAM> keys;
    UINT_PTR timer = 0;
    int ticks = 0;
};

inline const std::vector<WPARAM> kChooseLearn{VK_DOWN, VK_RETURN};
inline const std::vector<WPARAM> kChooseForget{VK_DOWN, VK_DOWN, VK_RETURN};
inline const std::vector<WPARAM> kCancel{};

inline void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// A left press and release on the spot of window's client area, with the
// cursor placed there first, as Windows sends them; then the messages they
// caused.
inline void click(HWND window, POINT at) {
    POINT screen = at;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    pumpMessages();
}

// A started plug-in with its editor open on the host's window, which stays
// hidden unless a test brings it to the top of the desktop.
class OpenEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host.start(), nullptr) << host.error();
        ASSERT_TRUE(host.openEditor());
        parent = static_cast<HWND>(host.editorParent());
        window = FindWindowExA(parent, nullptr, kEditorClass, nullptr);
        ASSERT_NE(window, nullptr);
        // A place of its own, away from the test host windows of other
        // programs, so that their cursor moves do not reach its menus.
        SetWindowPos(parent, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pumpMessages();
        host.clearCalls();
    }

    // Shows the host's window above every window that is not topmost.
    void showOnTop() {
        SetWindowPos(parent, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        pumpMessages();
    }

    POINT screen(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(window, &p);
        return p;
    }

    // A mouse message at client (x, y) with the cursor there, as Windows sends it.
    void send(UINT message, int x, int y) {
        const POINT p = screen(x, y);
        SetCursorPos(p.x, p.y);
        WPARAM keys = 0;
        if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE) keys = MK_LBUTTON;
        if (message == WM_RBUTTONDOWN) keys = MK_RBUTTON;
        SendMessageA(window, message, keys, MAKELPARAM(x, y));
    }

    // A right press at client (x, y) with the menu answered; the chosen command
    // is handled before this returns.
    MenuSeen rightClick(int x, int y, const std::vector<WPARAM>& keys) {
        MenuAnswer answer(keys);
        send(WM_RBUTTONDOWN, x, y);
        pumpMessages();
        return answer.seen;
    }

    // A left press and release at client (x, y) whose popup menu, if one
    // opens, is answered with keys.
    MenuSeen leftClick(int x, int y, const std::vector<WPARAM>& keys) {
        MenuAnswer answer(keys);
        send(WM_LBUTTONDOWN, x, y);
        send(WM_LBUTTONUP, x, y);
        pumpMessages();
        return answer.seen;
    }

    // One tick of the tooltip timer with the cursor at client (x, y), which
    // need not be the position of the last mouse message. False when another
    // program moved the cursor or covered the window meanwhile every time.
    bool tooltipTick(int x, int y) {
        const POINT p = screen(x, y);
        for (int attempt = 0; attempt < 20; ++attempt) {
            SetCursorPos(p.x, p.y);
            SendMessageA(window, WM_TIMER, kTooltipTimer, 0);
            POINT now{};
            GetCursorPos(&now);
            if (now.x == p.x && now.y == p.y && WindowFromPoint(p) == window) return true;
        }
        return false;
    }

    // The tooltip window of this editor while it is shown, else null.
    HWND shownTooltip() {
        for (HWND tip : ownVisibleWindows(TOOLTIPS_CLASSA))
            if (GetWindow(tip, GW_OWNER) == parent) return tip;
        return nullptr;
    }

    std::string tooltipTextOf(HWND tip) {
        char text[128] = {};
        TOOLINFOA info{};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.hwnd = window;
        info.uId = reinterpret_cast<UINT_PTR>(window);
        info.lpszText = text;
        SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        return text;
    }

    PluginHost host;
    HWND parent = nullptr;
    HWND window = nullptr;
};

} // namespace editor_driving
