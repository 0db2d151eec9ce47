// The editor as a host opens it: a child window of the host's own window,
// painted through a back buffer, refreshed by parameter changes from the host
// and from other threads, closed and reopened, in several instances at once.
//
// Set CORVEL_EDITOR_SCREENSHOT to a file path to keep a PNG of the opened editor.
#include "host/plugin_host.h"
#include "tests/dll/editor_driving.h"
#include "tests/dll/window_picture.h"

#include <windows.h>

#include <commctrl.h>
#include <objidl.h>

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace window_picture;

constexpr const char* kEditorClass = "RM-4 Corvel Synthesizer";

void savePng(const Picture& picture, const char* path) {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return;
    {
        std::vector<uint32_t> opaque(picture.pixels);
        for (uint32_t& pixel : opaque)
            pixel |= 0xff000000u;
        Gdiplus::Bitmap bitmap(kWidth, kHeight, kWidth * 4, PixelFormat32bppARGB,
                               reinterpret_cast<BYTE*>(opaque.data()));
        const CLSID png = {
            0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
        const std::wstring wide(path, path + std::string(path).size());
        bitmap.Save(wide.c_str(), &png, nullptr);
    }
    Gdiplus::GdiplusShutdown(token);
}

using editor_driving::pumpMessages;

// Windows of one class on this thread, owned by owner (any owner if null).
std::vector<HWND> threadWindowsOfClass(const char* className, HWND owner) {
    struct Search {
        const char* className;
        HWND owner;
        std::vector<HWND> found;
    } search{className, owner, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            Search& s = *reinterpret_cast<Search*>(data);
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) == s.className &&
                (!s.owner || GetWindow(window, GW_OWNER) == s.owner))
                s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(host.start(), nullptr) << host.error(); }

    // Opens the editor on the host's window and answers the editor's window.
    HWND open(PluginHost& h) {
        if (!h.openEditor()) return nullptr;
        return FindWindowExA(static_cast<HWND>(h.editorParent()), nullptr, kEditorClass, nullptr);
    }
    HWND open() { return open(host); }

    PluginHost host;
};

} // namespace

TEST_F(EditorWindow, HostSeesAnEditorOf1024By564) {
    EXPECT_NE(host.effect()->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, kHeight);
    EXPECT_EQ(rect->right, kWidth);
    // A key other than the Up and Down arrows is left to the host.
    EXPECT_EQ(host.dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
}

TEST_F(EditorWindow, OpensAChildWindowWithTooltipAndTimer) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, kEditorClass);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, kEditorClass);
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    EXPECT_NE(style & WS_CHILD, 0);
    EXPECT_NE(style & WS_VISIBLE, 0);
    EXPECT_EQ(GetParent(window), static_cast<HWND>(host.editorParent()));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, kWidth);
    EXPECT_EQ(client.bottom - client.top, kHeight);
    // At the host window's top-left corner.
    POINT corner{0, 0};
    MapWindowPoints(window, static_cast<HWND>(host.editorParent()), &corner, 1);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);

    // A popup made with a child window as its owner belongs to that child's
    // top-level window.
    const std::vector<HWND> tooltips =
        threadWindowsOfClass("tooltips_class32", static_cast<HWND>(host.editorParent()));
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(SendMessageA(tooltips[0], TTM_GETTOOLCOUNT, 0, 0), 1);
    // The tooltip timer runs: killing it succeeds once.
    EXPECT_TRUE(KillTimer(window, 0));
    EXPECT_FALSE(KillTimer(window, 0));
}

TEST_F(EditorWindow, PictureFollowsParametersSetByTheHost) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    const Picture start = capture(window);
    if (const char* path = std::getenv("CORVEL_EDITOR_SCREENSHOT")) savePng(start, path);

    // The program name is written in the name box: some dark pixels there.
    int dark = 0;
    for (int y = 32; y < 54; ++y)
        for (int x = 354; x < 548; ++x) {
            const uint32_t p = start.at(x, y);
            dark += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 150;
        }
    EXPECT_GT(dark, 10);

    host.setParameter(40, 0.0f); // Cutoff, at 721, 48
    const Picture cutoffDown = capture(window);
    EXPECT_TRUE(regionDiffers(start, cutoffDown, 721, 48, 80, 80));
    EXPECT_FALSE(regionDiffers(start, cutoffDown, 805, 48, 80, 80));
    host.setParameter(40, 0.75f);
    EXPECT_FALSE(regionDiffers(start, capture(window), 0, 0, kWidth, kHeight));

    // LFO Sync at Sync shows LFO Rate Synced (step 6) where LFO Rate (0.25) was.
    host.setParameter(5, 1.0f);
    const Picture synced = capture(window);
    EXPECT_TRUE(regionDiffers(start, synced, 51, 133, 80, 80));
    EXPECT_TRUE(regionDiffers(start, synced, 51, 218, 80, 80)); // the switch itself
    host.setParameter(5, 0.0f);
    EXPECT_FALSE(regionDiffers(start, capture(window), 51, 133, 80, 80));

    // A selector shows its new item.
    host.setParameter(64, 1.0f); // Filter Circuit: "Drive III"
    EXPECT_TRUE(regionDiffers(start, capture(window), 434, 534, 70, 18));
}

TEST_F(EditorWindow, ParameterChangesRepaintOnlyAVisibleWindow) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    HWND parent = static_cast<HWND>(host.editorParent());
    ValidateRect(window, nullptr);
    host.setParameter(40, 0.2f);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)); // the host's window is hidden

    ShowWindow(parent, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    host.setParameter(43, 0.2f); // no control, still a repaint
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.right - update.left, kWidth);
    EXPECT_EQ(update.bottom - update.top, kHeight);
    // The paint validates the whole window.
    UpdateWindow(window);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
}

TEST_F(EditorWindow, CloseDestroysTheWindowAndReopeningShowsTheSamePicture) {
    HWND first = open();
    ASSERT_NE(first, nullptr);
    const Picture before = capture(first);
    host.dispatch(effEditClose);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(
        threadWindowsOfClass("tooltips_class32", static_cast<HWND>(host.editorParent())).empty());
    host.closeEditor();

    // Changed while closed: the controls follow anyway.
    host.setParameter(40, 0.0f);
    HWND second = open();
    ASSERT_NE(second, nullptr);
    const Picture after = capture(second);
    EXPECT_TRUE(regionDiffers(before, after, 721, 48, 80, 80));
    host.setParameter(40, 0.75f);
    EXPECT_FALSE(regionDiffers(before, capture(second), 0, 0, kWidth, kHeight));
    for (int i = 0; i < 3; ++i) {
        host.closeEditor();
        ASSERT_NE(open(), nullptr) << i;
    }
}

TEST_F(EditorWindow, InstancesKeepTheirOwnWindowsAndControls) {
    PluginHost other;
    ASSERT_NE(other.start(), nullptr) << other.error();
    HWND mine = open();
    HWND theirs = open(other);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    const Picture start = capture(theirs);
    host.setParameter(40, 0.0f);
    EXPECT_FALSE(regionDiffers(start, capture(theirs), 0, 0, kWidth, kHeight));
    EXPECT_TRUE(regionDiffers(start, capture(mine), 721, 48, 80, 80));

    // Closing one leaves the other's window class in use and its window working.
    host.closeEditor();
    other.setParameter(42, 1.0f); // Resonance, at 721, 218
    EXPECT_TRUE(regionDiffers(start, capture(theirs), 721, 218, 80, 80));
    // And a new window of the closed one still opens beside it.
    ASSERT_NE(open(), nullptr);
}

// The instances of one process draw one set of decoded images: deleting the
// instance that decoded them leaves every picture of the others whole, and an
// instance made after the last one is gone decodes them afresh.
TEST_F(EditorWindow, DeletingAnInstanceLeavesTheOthersPicturesWhole) {
    HWND first = open();
    ASSERT_NE(first, nullptr);
    const Picture reference = capture(first);
    PluginHost second, third;
    ASSERT_NE(second.start(), nullptr) << second.error();
    ASSERT_NE(third.start(), nullptr) << third.error();
    HWND secondWindow = open(second);
    ASSERT_NE(secondWindow, nullptr);
    EXPECT_FALSE(regionDiffers(reference, capture(secondWindow), 0, 0, kWidth, kHeight));

    host.closeEditor();
    host.close(); // the instance that decoded the images
    second.setParameter(40, 0.0f);
    second.setParameter(40, 0.75f); // Cutoff away and back: a fresh paint
    EXPECT_FALSE(regionDiffers(reference, capture(secondWindow), 0, 0, kWidth, kHeight));
    HWND thirdWindow = open(third); // opened only after the first instance is gone
    ASSERT_NE(thirdWindow, nullptr);
    EXPECT_FALSE(regionDiffers(reference, capture(thirdWindow), 0, 0, kWidth, kHeight));

    second.closeEditor();
    second.close();
    third.closeEditor();
    third.close();
    PluginHost later;
    ASSERT_NE(later.start(), nullptr) << later.error();
    HWND laterWindow = open(later);
    ASSERT_NE(laterWindow, nullptr);
    EXPECT_FALSE(regionDiffers(reference, capture(laterWindow), 0, 0, kWidth, kHeight));
}

TEST_F(EditorWindow, ParameterChangesFromAnotherThreadReachTheControls) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    ShowWindow(static_cast<HWND>(host.editorParent()), SW_SHOWNOACTIVATE);
    const Picture start = capture(window);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; i <= 2000; ++i)
            host.setParameter(40, (i % 100) / 99.0f);
        host.setParameter(40, 0.0f);
        done = true;
    });
    // The user-interface thread keeps painting meanwhile.
    while (!done) {
        pumpMessages();
        capture(window);
    }
    audio.join();
    pumpMessages();
    const Picture end = capture(window);
    EXPECT_TRUE(regionDiffers(start, end, 721, 48, 80, 80));
    host.setParameter(40, 0.75f);
    EXPECT_FALSE(regionDiffers(start, capture(window), 0, 0, kWidth, kHeight));
}

TEST_F(EditorWindow, ClosingThePluginWithTheEditorOpenTakesTheWindowAlong) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    host.close(); // effClose without effEditClose first
    EXPECT_FALSE(IsWindow(window));
    pumpMessages();
}

namespace {

// Mouse messages as Windows sends them, with the cursor placed to match.
class EditorMouse : public EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        window = open();
        ASSERT_NE(window, nullptr);
        host.clearCalls();
    }
    void send(UINT message, int x, int y) {
        POINT screen{x, y};
        ClientToScreen(window, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageA(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    // The edit notifications and automated values the host has heard, in order.
    std::vector<PluginHost::HostCall> edits() const {
        std::vector<PluginHost::HostCall> found;
        for (const PluginHost::HostCall& call : host.calls)
            if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit ||
                call.opcode == audioMasterAutomate)
                found.push_back(call);
        return found;
    }

    HWND window = nullptr;
};

} // namespace

TEST_F(EditorMouse, DragOfAKnobIsOneGestureForTheHost) {
    send(WM_LBUTTONDOWN, 760, 90); // Cutoff at 0.75
    send(WM_MOUSEMOVE, 760, 80);   // 10 px up
    send(WM_MOUSEMOVE, 760, 70);
    send(WM_LBUTTONUP, 760, 70);
    const std::vector<PluginHost::HostCall> calls = edits();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[2].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[3].opcode, audioMasterEndEdit);
    for (const PluginHost::HostCall& call : calls)
        EXPECT_EQ(call.index, 40);
    EXPECT_NEAR(calls[1].opt, 0.81f, 1e-5f);
    EXPECT_NEAR(calls[2].opt, 0.87f, 1e-5f);
    // The plug-in has the value the host was told.
    EXPECT_NEAR(host.getParameter(40), 0.87f, 1e-5f);
}

TEST_F(EditorMouse, DragContinuesOutsideTheWindowWhileCaptured) {
    send(WM_LBUTTONDOWN, 760, 90);
    EXPECT_EQ(GetCapture(), window);
    // Above the window the position reads as a large unsigned word.
    send(WM_MOUSEMOVE, 760, -200);
    send(WM_LBUTTONUP, 760, -200);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(host.getParameter(40), 1.0f);
}

TEST_F(EditorMouse, SelectorPopupOpensUpwardsAndItsChoiceIsAutomated) {
    // Driven from a timer inside the popup's modal loop: check the menu, then
    // pick the second item with the keyboard.
    struct Seen {
        int items = -1;
        bool checked = false;
        RECT menu{};
        int ticks = 0;
    };
    static Seen seen;
    seen = Seen{};
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        if (++seen.ticks > 100) {
            EndMenu(); // never hang the test
            return;
        }
        HWND menuWindow = nullptr;
        for (HWND w : threadWindowsOfClass("#32768", nullptr))
            if (IsWindowVisible(w)) menuWindow = w;
        if (!menuWindow || seen.items >= 0) return;
        HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
        seen.items = GetMenuItemCount(menu);
        seen.checked = (GetMenuState(menu, 0, MF_BYCOMMAND) & MF_CHECKED) != 0;
        GetWindowRect(menuWindow, &seen.menu);
        for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
            PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
            PostMessageA(menuWindow, WM_KEYUP, key, 0);
        }
    });
    send(WM_LBUTTONDOWN, 594, 543); // Keyboard Mode, item 0 "Last"
    KillTimer(nullptr, timer);
    send(WM_LBUTTONUP, 594, 543);
    pumpMessages(); // the choice arrives as a command

    EXPECT_EQ(seen.items, 4);
    EXPECT_TRUE(seen.checked);
    POINT corner{559, 534};
    ClientToScreen(window, &corner);
    EXPECT_EQ(seen.menu.bottom, corner.y);
    EXPECT_EQ(seen.menu.left, corner.x);

    const std::vector<PluginHost::HostCall> calls = edits();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
    for (const PluginHost::HostCall& call : calls)
        EXPECT_EQ(call.index, 67);
    EXPECT_EQ(calls[1].opt, 1.0f / 3.0f);
    EXPECT_EQ(host.getParameter(67), 1.0f / 3.0f);
}

TEST_F(EditorWindow, ASecondOpenReplacesTheFirstWindow) {
    HWND first = open();
    ASSERT_NE(first, nullptr);
    HWND parent = static_cast<HWND>(host.editorParent());
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parent), 1);
    EXPECT_FALSE(IsWindow(first));
    HWND second = FindWindowExA(parent, nullptr, kEditorClass, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FindWindowExA(parent, second, kEditorClass, nullptr), nullptr);
    EXPECT_EQ(threadWindowsOfClass("tooltips_class32", parent).size(), 1u);
}

// A program menu closed without a choice leaves its choice due: the command
// that arrives next chooses the program, and loads it even when it is the
// current one.
TEST_F(EditorWindow, ACommandIsAProgramChoiceOnlyFromTheOpenProgramMenu) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    const auto pressNameBox = [&](const std::vector<WPARAM>& keys) {
        editor_driving::MenuAnswer answer(keys);
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(450, 43));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(450, 43));
        pumpMessages();
        return answer.seen.items;
    };
    // Its first item, Default, chosen in the menu.
    host.dispatch(effSetProgram, 0, 5);
    ASSERT_GT(pressNameBox(editor_driving::kChooseLearn), 0);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    // Closed without a choice, the menu is no longer due: a later command
    // chooses no program and loads nothing.
    host.dispatch(effSetProgram, 0, 5);
    const float cutoff = host.getParameter(40);
    host.setParameter(40, cutoff == 0.0f ? 1.0f : 0.0f);
    ASSERT_GT(pressNameBox(editor_driving::kCancel), 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(7, 0), 0);
    EXPECT_EQ(host.dispatch(effGetProgram), 5);
    EXPECT_NE(host.getParameter(40), cutoff);
}
