// The program and patch bar as the user meets it in the host: presses on the
// arrows and the name box, the host's arrow-key events, the program menu, and
// the open and save dialogs with their message boxes, each driven from a
// thread timer inside its own modal loop.
#include "host/plugin_host.h"
#include "programs/factory_program_table.h"
#include "tests/dll/file_dialogs.h"
#include "tests/dll/host_chunk.h"
#include "tests/dll/patch_test_support.h"
#include "tests/dll/window_picture.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace file_dialogs;
using namespace window_picture;

constexpr const char* kEditorClass = "RM-4 Corvel Synthesizer";
constexpr int kCutoff = 40;
constexpr int kResonance = 42;

// Places on the bar, in client pixels.
constexpr POINT kPreviousArrow{560, 35};
constexpr POINT kNextArrow{560, 50};
constexpr POINT kNameBox{450, 43};
constexpr POINT kLoadButton{605, 44};
constexpr POINT kSaveButton{638, 44};
constexpr POINT kBackground{5, 5}; // no control, no area of the bar

using editor_driving::pumpMessages;

std::string patchWithCutoff(const std::string& cutoff,
                            const std::string& productId = "com.quorvane.Corvel") {
    return patch_test::patchDocument({{"cutoff", cutoff}}, productId);
}

class ProgramBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host.start(), nullptr) << host.error();
        ASSERT_TRUE(host.openEditor());
        window =
            FindWindowExA(static_cast<HWND>(host.editorParent()), nullptr, kEditorClass, nullptr);
        ASSERT_NE(window, nullptr);
    }

    // A left press and release with the cursor on the spot, as Windows sends it.
    void click(POINT at) { editor_driving::click(window, at); }
    POINT onScreen(POINT at) const {
        ClientToScreen(window, &at);
        return at;
    }

    int32_t program() { return static_cast<int32_t>(host.dispatch(effGetProgram)); }
    void selectProgram(int32_t n) { host.dispatch(effSetProgram, 0, n); }
    // True when the name box shows name: as an instance shows it whose host
    // restored a state of that name.
    bool nameBoxShows(const std::string& name, const Picture& shown) {
        if (!reference.effect()) {
            EXPECT_NE(reference.start(), nullptr) << reference.error();
            EXPECT_TRUE(reference.openEditor());
        }
        HWND other = FindWindowExA(static_cast<HWND>(reference.editorParent()), nullptr,
                                   kEditorClass, nullptr);
        host_chunk::Chunk state = host_chunk::chunkOf(reference);
        std::memset(state.name(), 0, host_chunk::kNameSize);
        std::memcpy(state.name(), name.data(), std::min<std::size_t>(name.size(), 95));
        host_chunk::restore(reference, state);
        const RECT box = patch_test::kNameBox;
        return !regionDiffers(shown, capture(other), box.left, box.top, box.right - box.left,
                              box.bottom - box.top);
    }
    bool nameBoxShows(const std::string& name) { return nameBoxShows(name, capture(window)); }

    // The file name of folder chosen in the Load dialog, which plays it, and
    // the dialog confirmed: the bar then steps through that folder.
    void loadThroughTheDialog(const TempFolder& folder, const std::string& name) {
        DialogDriver driver;
        driver.then(goToFolder(folder.path()));
        driver.then(waitForFile(name));
        driver.then(selectFile(name));
        driver.then(press(IDOK));
        click(kLoadButton);
        ASSERT_TRUE(driver.finished());
        ASSERT_TRUE(driver.boxes.empty());
    }
    intptr_t keyEvent(int32_t character, unsigned char virt) {
        return host.dispatch(effEditKeyDown, character, virt, nullptr, 0.0f);
    }

    PluginHost host;
    HWND window = nullptr;
    PluginHost reference; // started when a name is first compared
};

// The arrow keys held as the keyboard state of this thread says.
class HeldKey {
public:
    explicit HeldKey(int key) {
        GetKeyboardState(saved);
        BYTE state[256];
        std::memcpy(state, saved, sizeof state);
        state[key] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKey() { SetKeyboardState(saved); }

private:
    BYTE saved[256];
};

} // namespace

TEST_F(ProgramBar, ArrowsStepThroughTheFactoryProgramsAndWrapAround) {
    struct Case {
        int32_t from;
        POINT at;
        int32_t to;
    };
    const Case cases[] = {
        {0, kPreviousArrow, 228}, {228, kNextArrow, 0},
        {5, {560, 42}, 5}, // between the arrows
        {5, {558, 29}, 4},        {5, {589, 41}, 4},
        {5, {557, 35}, 5}, // the previous arrow's bounds
        {5, {558, 43}, 6},        {5, {589, 59}, 6},
        {5, {558, 60}, 5}, // the next arrow's
        {5, kBackground, 5},
    };
    for (const Case& c : cases) {
        selectProgram(c.from);
        click(c.at);
        EXPECT_EQ(program(), c.to) << c.from << " at " << c.at.x << "," << c.at.y;
        EXPECT_TRUE(nameBoxShows(FactoryProgramTable::name(c.to))) << c.from;
    }
    EXPECT_FALSE(nameBoxShows("Not A Program")) << "the comparison tells names apart";
    // The new program's settings are in place: 228 and 0 differ in Cutoff.
    selectProgram(228);
    const float cutoff228 = host.getParameter(kCutoff);
    click(kNextArrow);
    EXPECT_EQ(host.getParameter(kCutoff), 0.75f);
    click(kPreviousArrow);
    EXPECT_EQ(host.getParameter(kCutoff), cutoff228);
}

TEST_F(ProgramBar, TheLongestProgramNameShowsItsBeginningAndAnEllipsis) {
    int32_t longest = 0;
    for (int32_t n = 0; n < FactoryProgramTable::kSize; ++n)
        if (std::strlen(FactoryProgramTable::name(n)) >
            std::strlen(FactoryProgramTable::name(longest)))
            longest = n;
    const std::string name = FactoryProgramTable::name(longest);
    ASSERT_EQ(name, "Electro Bass - Yet Another House LR"); // 210 pixels in a box of 194
    selectProgram(longest);
    const Picture shown = capture(window);
    // The box shows what a name of its beginning and "..." that fits shows.
    size_t kept = 0;
    for (size_t n = std::string("Electro Bass").size(); n < name.size() && kept == 0; ++n)
        if (nameBoxShows(name.substr(0, n) + "...", shown)) kept = n;
    EXPECT_GT(kept, 0u);
}

TEST_F(ProgramBar, ARestoredOutOfRangeProgramStillStepsIntoTheTable) {
    // A state chunk may carry any program number; the arrows wrap it.
    void* data = nullptr;
    const intptr_t size = host.dispatch(effGetChunk, 0, 0, &data);
    std::vector<uint8_t> chunk(static_cast<const uint8_t*>(data),
                               static_cast<const uint8_t*>(data) + size);
    const int32_t stored = -5;
    std::memcpy(chunk.data(), &stored, sizeof stored);
    host.dispatch(effSetChunk, 0, size, chunk.data());
    ASSERT_EQ(program(), -5);
    click(kNextArrow);
    EXPECT_EQ(program(), 225);
}

namespace {

// What the program menu showed, read from a thread timer inside its loop.
struct MenuWatch {
    int opened = 0;
    RECT place{};
    std::vector<std::string> captions;
    std::vector<std::vector<std::pair<UINT, std::string>>> items; // per submenu
    UINT defaultId = 999;
    bool checked = false;
    std::vector<WPARAM> keys;    // typed into the menu once it is read; none: closed
    HWND pressedAgain = nullptr; // given: the name box of this window pressed instead
    int ticks = 0;
    int pressedAt = 0; // the tick of that press
};
MenuWatch* watch = nullptr;

std::string menuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

void CALLBACK watchMenu(HWND, UINT, UINT_PTR, DWORD) {
    if (!watch) return;
    if (++watch->ticks > 500) {
        EndMenu();
        return;
    }
    const std::vector<HWND> menus = ownWindowsOfClass("#32768");
    if (watch->pressedAt > 0) {
        // A menu still there well after the press went to the window: the
        // press opened one again.
        if (!menus.empty() && watch->ticks - watch->pressedAt > 5) {
            ++watch->opened;
            watch->pressedAt = 0;
            EndMenu();
        }
        return;
    }
    if (menus.empty() || watch->opened > 0) return;
    HWND menuWindow = menus.front();
    ++watch->opened;
    GetWindowRect(menuWindow, &watch->place);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        watch->checked |= (GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED) != 0;
        HMENU sub = GetSubMenu(menu, i);
        watch->captions.push_back(menuText(menu, i));
        if (!sub) {
            watch->defaultId = GetMenuItemID(menu, i);
            continue;
        }
        std::vector<std::pair<UINT, std::string>> entries;
        for (int k = 0; k < GetMenuItemCount(sub); ++k) {
            watch->checked |= (GetMenuState(sub, k, MF_BYPOSITION) & MF_CHECKED) != 0;
            entries.emplace_back(GetMenuItemID(sub, k), menuText(sub, k));
        }
        watch->items.push_back(entries);
    }
    if (watch->pressedAgain) {
        // As the mouse sends it: the menu closes and the press goes on to
        // the window beneath.
        const LPARAM at = MAKELPARAM(kNameBox.x, kNameBox.y);
        PostMessageA(watch->pressedAgain, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(watch->pressedAgain, WM_LBUTTONUP, 0, at);
        watch->pressedAt = watch->ticks;
        return;
    }
    if (watch->keys.empty()) {
        EndMenu();
        return;
    }
    for (WPARAM key : watch->keys) {
        PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
        PostMessageA(menuWindow, WM_KEYUP, key, 0);
    }
}

class ProgramMenu : public ProgramBar {
protected:
    void SetUp() override {
        ProgramBar::SetUp();
        // Low enough on the screen for the menu to open above the press.
        SetWindowPos(static_cast<HWND>(host.editorParent()), nullptr, 50, 500, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        watch = &seen;
        timer = SetTimer(nullptr, 0, 20, watchMenu);
    }
    void TearDown() override {
        KillTimer(nullptr, timer);
        watch = nullptr;
    }
    // A press on the name box; true when it opened a menu.
    bool pressNameBox(std::vector<WPARAM> keys = {}) {
        seen = MenuWatch{};
        seen.keys = std::move(keys);
        click(kNameBox);
        return seen.opened > 0;
    }

    MenuWatch seen;
    UINT_PTR timer = 0;
};

} // namespace

TEST_F(ProgramMenu, ArrowKeysFromTheHostStepLikeTheArrows) {
    struct Case {
        int32_t character;
        unsigned char virt;
        intptr_t used;
        int32_t to; // from program 5
    };
    const Case cases[] = {
        {0, VKEY_DOWN, 1, 6},  {0, VKEY_UP, 1, 4}, {0, VKEY_LEFT, 0, 5},
        {0, VKEY_RIGHT, 0, 5}, {'a', 0, 0, 5},
    };
    for (const Case& c : cases) {
        selectProgram(5);
        ASSERT_TRUE(pressNameBox()); // closed without a choice: its mark is set
        EXPECT_EQ(keyEvent(c.character, c.virt), c.used) << int(c.virt);
        EXPECT_EQ(program(), c.to) << int(c.virt);
        // Neither a used key nor another one leaves a mark behind the closed
        // menu: the next press opens it again.
        EXPECT_TRUE(pressNameBox()) << int(c.virt);
        click(kBackground); // ends any mark
    }

    // An arrow key held while the mouse is pressed anywhere steps too.
    selectProgram(5);
    {
        HeldKey down(VK_DOWN);
        click(kBackground);
        EXPECT_EQ(program(), 6);
        // The key event of a key that is held already steps once, not twice.
        EXPECT_EQ(keyEvent(0, VKEY_DOWN), 1);
        EXPECT_EQ(program(), 7);
    }
    {
        HeldKey up(VK_UP);
        click(kBackground);
        EXPECT_EQ(program(), 6);
    }
}

TEST_F(ProgramMenu, ListsEveryBankAndItsChoiceLoadsTheProgram) {
    // The bar steps through a patch folder until a program is chosen.
    TempFolder folder;
    folder.write("Bright.repatch", patchWithCutoff("0.125"));
    loadThroughTheDialog(folder, "Bright.repatch");
    // "Perc Lead" is the sixth item; its first sound is "80s Hit".
    ASSERT_TRUE(
        pressNameBox({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}));

    const std::vector<std::string> captions = {
        "Default", "Bass",      "Bright Lead", "Electro Bass by Lurin",
        "FX",      "Perc Lead", "Soft Lead",   "Synthwave by Lurin"};
    EXPECT_EQ(seen.captions, captions);
    EXPECT_EQ(seen.defaultId, 0u);
    EXPECT_FALSE(seen.checked);
    struct Bank {
        UINT first, count;
    };
    const Bank banks[] = {{1, 28}, {29, 38}, {67, 50}, {117, 17}, {134, 18}, {152, 27}, {179, 50}};
    ASSERT_EQ(seen.items.size(), 7u);
    for (size_t b = 0; b < 7; ++b) {
        ASSERT_EQ(seen.items[b].size(), banks[b].count) << captions[b + 1];
        for (UINT k = 0; k < banks[b].count; ++k) {
            const UINT number = banks[b].first + k;
            EXPECT_EQ(seen.items[b][k].first, number);
            EXPECT_EQ(seen.items[b][k].second, FactoryProgramTable::shortName(number));
        }
    }
    // The menu's bottom-left corner at the press.
    const POINT press = onScreen(kNameBox);
    EXPECT_EQ(seen.place.left, press.x);
    EXPECT_EQ(seen.place.bottom, press.y);

    EXPECT_EQ(program(), 134);
    EXPECT_TRUE(nameBoxShows("Perc Lead - 80s Hit"));
    // The menu is closed and the arrows step through the programs again.
    EXPECT_TRUE(pressNameBox());
    click(kBackground);
    click(kNextArrow);
    EXPECT_EQ(program(), 135);
}

TEST_F(ProgramMenu, TheProgramLoadedLastKeepsTheSoundOnceThenLoadsAfresh) {
    selectProgram(1);
    float cutoff = -1.0f;
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(1); ++i)
        if (FactoryProgramTable::setting(1, i).index == kCutoff)
            cutoff = FactoryProgramTable::setting(1, i).value;
    ASSERT_NE(cutoff, 0.0f);
    host.setParameter(kCutoff, 0.0f);
    // "Bass", then its first sound: program 1 itself, the one loaded last.
    const std::vector<WPARAM> firstBass = {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN};
    ASSERT_TRUE(pressNameBox(firstBass));
    EXPECT_EQ(program(), 1);
    EXPECT_EQ(host.getParameter(kCutoff), 0.0f);
    // The choice forgot the loaded program: the same choice now loads it.
    ASSERT_TRUE(pressNameBox(firstBass));
    EXPECT_EQ(host.getParameter(kCutoff), cutoff);
}

TEST_F(ProgramMenu, AMenuClosedWithoutAChoiceOpensAgainAtTheNextPress) {
    selectProgram(3);
    struct Case {
        const char* how;
        std::vector<WPARAM> keys; // none: closed as a press outside the editor closes it
    };
    const Case cases[] = {{"Escape", {VK_ESCAPE}}, {"closed from outside", {}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(pressNameBox(c.keys)) << c.how;
        EXPECT_TRUE(pressNameBox()) << c.how;
        EXPECT_TRUE(pressNameBox({VK_ESCAPE})) << c.how;
    }
    // A press on the name box while its menu is open closes the menu and
    // opens none; the press after it opens the menu again.
    seen = MenuWatch{};
    seen.pressedAgain = window;
    click(kNameBox);
    EXPECT_EQ(seen.opened, 1);
    EXPECT_TRUE(pressNameBox());
    // A press elsewhere ends nothing that a later press would miss.
    click(kBackground);
    EXPECT_TRUE(pressNameBox());
    EXPECT_EQ(program(), 3);
}

namespace {

constexpr const char* kLoadError = "Error: Could not load patch file :-(";
constexpr const char* kSaveError = "Error: Could not save patch file :-(";

class PatchDialogs : public ProgramBar {
protected:
    // The learned controller table as the host stores it, with one entry.
    void restoreLearned(int32_t cc, int32_t parameter) {
        host_chunk::Chunk state = host_chunk::chunkOf(host);
        state.setLearned(cc, parameter);
        host_chunk::restore(host, state);
    }
    // The host's window with its top-left corner at (x, y) on the screen.
    void placeHost(LONG x, LONG y) {
        SetWindowPos(static_cast<HWND>(host.editorParent()), nullptr, x, y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pumpMessages();
    }
    // Where both dialogs fit beside the press on a screen 1024 pixels wide:
    // the editor partly left of the screen, its bar on it.
    void placeHostWhereTheDialogsFit() { placeHost(-100, 150); }

    TempFolder folder;
};

bool inside(const RECT& r, const RECT& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom;
}

} // namespace

TEST_F(PatchDialogs, SelectingAFilePlaysItAtOnceAndCancelPutsTheStateBack) {
    folder.write("Bright.repatch", patchWithCutoff("0.125"));
    folder.write("Capital.REPATCH", patchWithCutoff("0.875"));
    placeHostWhereTheDialogsFit();
    selectProgram(7);
    const float cutoff = host.getParameter(kCutoff);
    ASSERT_NE(cutoff, 0.125f);
    restoreLearned(20, 5);

    float auditioned = -1.0f, afterCapital = -1.0f;
    Picture audition;
    {
        DialogDriver driver;
        driver.then(goToFolder(folder.path()));
        driver.then(waitForFile("Bright.repatch"));
        driver.then(selectFile("Bright.repatch"));
        driver.then(whileOpen([&] {
            auditioned = host.getParameter(kCutoff);
            audition = capture(window);
            restoreLearned(20, 9); // put back by the cancel, as part of the state
        }));
        // Its extension in capitals: not a patch file to play.
        driver.then(selectFile("Capital.REPATCH"));
        driver.then(whileOpen([&] { afterCapital = host.getParameter(kCutoff); }));
        driver.then(press(IDCANCEL));
        click(kLoadButton);
        EXPECT_TRUE(driver.finished());
        EXPECT_TRUE(driver.boxes.empty());
        // The dialog opens 200 pixels left of and 100 above the press.
        ASSERT_EQ(driver.dialogs.size(), 1u);
        const POINT press = onScreen(kLoadButton);
        EXPECT_EQ(driver.dialogs[0].left, press.x - 200);
        EXPECT_EQ(driver.dialogs[0].top, press.y - 100);
    }
    EXPECT_EQ(auditioned, 0.125f);
    EXPECT_TRUE(nameBoxShows("Bright", audition));
    EXPECT_EQ(afterCapital, 0.125f);

    EXPECT_EQ(host.getParameter(kCutoff), cutoff);
    EXPECT_EQ(program(), 7);
    EXPECT_TRUE(nameBoxShows(FactoryProgramTable::name(7)));
    EXPECT_EQ(host_chunk::chunkOf(host).learned(20), 5);
    // The arrows step through the programs, not the folder.
    click(kNextArrow);
    EXPECT_EQ(program(), 8);
}

TEST_F(PatchDialogs, ADialogThatWouldLeaveTheScreenOpensWhollyOnIt) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT work = monitor.rcWork;
    struct Case {
        const char* where;
        LONG x, y; // the host window's corner
        POINT button;
        LONG left_of_press;
    };
    const Case cases[] = {
        {"top", 100, work.top, kSaveButton, 220},
        {"top", 100, work.top, kLoadButton, 200},
        {"left", work.left - 500, 150, kLoadButton, 200},
        {"right", work.right - 700, 150, kSaveButton, 220},
        {"bottom", -100, work.bottom - 100, kLoadButton, 200},
    };
    for (const Case& c : cases) {
        placeHost(c.x, c.y);
        DialogDriver driver;
        driver.then(press(IDCANCEL));
        click(c.button);
        EXPECT_TRUE(driver.finished()) << c.where;
        ASSERT_EQ(driver.dialogs.size(), 1u) << c.where;
        const RECT shown = driver.dialogs[0];
        EXPECT_TRUE(inside(shown, work))
            << c.where << ": " << shown.left << "," << shown.top << " - " << shown.right << ","
            << shown.bottom << " outside " << work.right << " x " << work.bottom;
        // The place beside the press would have left the work area.
        const POINT at = onScreen(c.button);
        const RECT beside{at.x - c.left_of_press, at.y - 100,
                          at.x - c.left_of_press + (shown.right - shown.left),
                          at.y - 100 + (shown.bottom - shown.top)};
        EXPECT_FALSE(inside(beside, work)) << c.where;
    }
}

TEST_F(PatchDialogs, AFileThatFailsIsUndoneAndReportedAndTheDialogStaysOpen) {
    // Another instrument's patch sets its values before the reader can tell.
    folder.write(
        "Foreign.repatch",
        patch_test::patchDocument({{"cutoff", "0.25"}, {"resonance", "0.5"}}, "com.other.Synth"));
    folder.write("Good.repatch", patchWithCutoff("0.375"));
    host.setParameter(kResonance, 0.125f);
    const float cutoff = host.getParameter(kCutoff);

    float afterForeign = -1.0f, resonanceAfterForeign = -1.0f;
    Picture afterForeignShown;
    size_t boxesAfterForeign = 0;
    DialogDriver driver;
    driver.then(goToFolder(folder.path()));
    driver.then(waitForFile("Foreign.repatch"));
    driver.then(selectFile("Foreign.repatch"));
    driver.then(whileOpen([&] {
        afterForeign = host.getParameter(kCutoff);
        resonanceAfterForeign = host.getParameter(kResonance);
        afterForeignShown = capture(window);
        boxesAfterForeign = driver.boxes.size();
    }));
    driver.then(selectFile("Good.repatch"));
    driver.then(press(IDOK));
    click(kLoadButton);
    EXPECT_TRUE(driver.finished());

    EXPECT_EQ(afterForeign, cutoff);
    EXPECT_EQ(resonanceAfterForeign, 0.125f);
    EXPECT_TRUE(nameBoxShows("Default", afterForeignShown));
    ASSERT_EQ(boxesAfterForeign, 1u);
    EXPECT_EQ(driver.boxes[0].caption, "Load Patch");
    EXPECT_EQ(driver.boxes[0].text, kLoadError);
    EXPECT_EQ(driver.boxes.size(), 1u);

    // Confirmed: the last audition stays, and the arrows now step through
    // the folder with it as the current file.
    EXPECT_EQ(host.getParameter(kCutoff), 0.375f);
    EXPECT_TRUE(nameBoxShows("Good"));
    // The next file of the two is the foreign one, played without a message
    // and not undone; the one after it is this one again.
    click(kNextArrow);
    EXPECT_EQ(host.getParameter(kCutoff), 0.25f);
    EXPECT_TRUE(nameBoxShows("Foreign"));
    click(kNextArrow);
    EXPECT_EQ(host.getParameter(kCutoff), 0.375f);
    EXPECT_TRUE(nameBoxShows("Good"));
    EXPECT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(program(), 0);
}

TEST_F(PatchDialogs, SavingNamesTheBoxAndTheArrowsThenStepThroughItsFolder) {
    folder.write("Other.repatch", patchWithCutoff("0.25"));
    // Without the product identifier: its value is set, and the load fails.
    folder.write("Broken.repatch", "<DaverizAdiro><Value property=\"cutoff\">0.5</Value>");
    host.setParameter(kCutoff, 0.625f);
    placeHostWhereTheDialogsFit();
    {
        DialogDriver driver;
        driver.then(typeName(folder.file("My Lead")));
        driver.then(press(IDOK));
        click(kSaveButton);
        EXPECT_TRUE(driver.finished());
        EXPECT_TRUE(driver.boxes.empty());
        ASSERT_EQ(driver.dialogs.size(), 1u);
        const POINT press = onScreen(kSaveButton);
        EXPECT_EQ(driver.dialogs[0].left, press.x - 220);
        EXPECT_EQ(driver.dialogs[0].top, press.y - 100);
    }
    ASSERT_TRUE(folder.exists("My Lead.repatch"));
    EXPECT_EQ(
        patch_test::writtenText(patch_test::withoutBom(folder.read("My Lead.repatch")), "cutoff"),
        "0.625000");
    EXPECT_TRUE(nameBoxShows("My Lead"));

    // Stepping on, or back, visits every file once and comes back to this
    // one; each names the box, the broken one too, and no message is shown.
    // Each file is told by the cutoff it sets.
    const auto fileNow = [&]() -> std::string {
        const float cutoff = host.getParameter(kCutoff);
        const std::string name = cutoff == 0.25f    ? "Other"
                                 : cutoff == 0.5f   ? "Broken"
                                 : cutoff == 0.625f ? "My Lead"
                                                    : "(unknown)";
        EXPECT_TRUE(nameBoxShows(name)) << name;
        return name;
    };
    DialogDriver boxes;
    for (POINT arrow : {kNextArrow, kPreviousArrow}) {
        std::set<std::string> names;
        for (int i = 0; i < 3; ++i) {
            click(arrow);
            names.insert(fileNow());
        }
        EXPECT_EQ(names, (std::set<std::string>{"My Lead", "Other", "Broken"}));
        EXPECT_EQ(fileNow(), "My Lead");
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(program(), 0); // the factory programs stay where they were
}

TEST_F(PatchDialogs, ASaveThatIsNotMadeChangesNothing) {
    // Held open without sharing, as another program may hold it: the writer
    // cannot open it.
    folder.write("Locked.repatch", patchWithCutoff("0.25"));
    HANDLE locked = CreateFileA(folder.file("Locked.repatch").c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    struct Case {
        const char* typed; // null: the dialog is cancelled
        const char* box;   // the message shown, if any
        const char* created;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {"Notes.txt", nullptr, "Notes.txt"},
        {"Loud.REPATCH", nullptr, "Loud.REPATCH"},
        {"Locked.repatch", kSaveError, nullptr},
    };
    for (const Case& c : cases) {
        DialogDriver driver;
        if (c.typed) {
            driver.then(typeName(folder.file(c.typed)));
            driver.then(press(IDOK));
        } else {
            driver.then(press(IDCANCEL));
        }
        click(kSaveButton);
        const std::string what = c.typed ? c.typed : "(cancelled)";
        EXPECT_TRUE(driver.finished()) << what;
        if (c.box) {
            ASSERT_EQ(driver.boxes.size(), 1u) << what;
            EXPECT_EQ(driver.boxes[0].caption, "Save Patch");
            EXPECT_EQ(driver.boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(driver.boxes.empty()) << what;
        }
        if (c.created) {
            EXPECT_FALSE(folder.exists(c.created)) << what;
        }
        EXPECT_TRUE(nameBoxShows("Default")) << what;
        // The arrows still step through the programs.
        click(kNextArrow);
        EXPECT_EQ(program(), 1) << what;
        selectProgram(0);
    }
    CloseHandle(locked);
    EXPECT_EQ(folder.read("Locked.repatch"), patchWithCutoff("0.25"));
}
