// The program and patch bar as the user meets it in the host: presses on the
// arrows and the name box, the host's arrow-key events, the program menu, and
// the open and save dialogs with their message boxes, each driven from a
// thread timer inside its own modal loop.
#include "editor/editor.h"
#include "plugin/vst_x_synth.h"
#include "programs/factory_program_table.h"
#include "tests/dll/patch_test_support.h"
#include "tests/host/test_host.h"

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

constexpr const char* kEditorClass = "RM-4 Corvel Synthesizer";
constexpr int kCutoff = 40;
constexpr int kResonance = 42;
constexpr int kFileNameBox = 0x47c; // cmb13, the dialogs' file-name field
constexpr int kShellView = 0x461;   // lst2, the view of the folder's files

// Places on the bar, in client pixels.
constexpr POINT kPreviousArrow{560, 35};
constexpr POINT kNextArrow{560, 50};
constexpr POINT kNameBox{450, 43};
constexpr POINT kLoadButton{605, 44};
constexpr POINT kSaveButton{638, 44};
constexpr POINT kBackground{5, 5}; // no control, no area of the bar

void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

std::string classOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string textOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Visible top-level windows of this process of one class.
std::vector<HWND> ownWindowsOfClass(const char* className) {
    struct Search {
        std::string className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            Search& s = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
                classOf(window) == s.className)
                s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The list of files in a file dialog, or null.
HWND fileList(HWND dialog) {
    HWND view = GetDlgItem(dialog, kShellView);
    return view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
}

int listedItem(HWND list, const std::string& name) {
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[MAX_PATH] = {};
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        if (name == text) return i;
    }
    return -1;
}

// Drives the file dialogs and message boxes of this process from a thread
// timer: every message box is recorded and closed with OK; the steps run one
// after another on the file dialog that is open, each until it answers true.
// After a bounded number of ticks everything open is cancelled, so that a
// dialog that never behaves as expected cannot hold the test up.
class DialogDriver {
public:
    using Step = std::function<bool(HWND dialog)>;
    struct Box {
        std::string caption, text;
    };

    DialogDriver() {
        current = this;
        timer = SetTimer(nullptr, 0, 20, &DialogDriver::tick);
    }
    ~DialogDriver() {
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    void then(Step step) { steps.push_back(std::move(step)); }
    bool finished() const { return next == steps.size(); }

    std::vector<Box> boxes;
    std::vector<RECT> dialogs; // where each file dialog stood when first seen

private:
    static constexpr int kTickLimit = 1500;

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current) current->onTick();
    }

    void onTick() {
        const bool givingUp = ++ticks > kTickLimit;
        HWND dialog = nullptr;
        for (HWND window : ownWindowsOfClass("#32770")) {
            if (fileList(window) || GetDlgItem(window, kFileNameBox)) {
                dialog = window;
                continue;
            }
            // A message box: its caption and its text, then OK.
            if (seenBoxes.insert(window).second) {
                Box box{textOf(window), {}};
                for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                    if (classOf(c) == "Static" && !textOf(c).empty()) box.text = textOf(c);
                boxes.push_back(box);
                PostMessageA(window, WM_COMMAND, IDOK, 0);
            }
        }
        if (!dialog) return;
        if (seenDialogs.insert(dialog).second) {
            RECT place{};
            GetWindowRect(dialog, &place);
            dialogs.push_back(place);
        }
        if (givingUp) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // A step may open a message box whose loop ticks again: only the
        // outermost tick runs steps.
        if (running || finished()) return;
        running = true;
        if (steps[next](dialog)) ++next;
        running = false;
    }

    static inline DialogDriver* current = nullptr;
    UINT_PTR timer = 0;
    std::vector<Step> steps;
    size_t next = 0;
    int ticks = 0;
    bool running = false;
    std::set<HWND> seenBoxes, seenDialogs;
};

// Steps of a file dialog.
DialogDriver::Step goToFolder(const std::string& folder) {
    return [folder](HWND dialog) {
        SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameBox,
                     reinterpret_cast<LPARAM>(folder.c_str()));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    };
}

DialogDriver::Step waitForFile(const std::string& name) {
    return [name](HWND dialog) {
        HWND list = fileList(dialog);
        return list && listedItem(list, name) >= 0;
    };
}

// Selects a file in the list as a click on it would.
DialogDriver::Step selectFile(const std::string& name) {
    return [name](HWND dialog) {
        HWND list = fileList(dialog);
        const int item = list ? listedItem(list, name) : -1;
        if (item < 0) return false;
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
        return true;
    };
}

DialogDriver::Step typeName(const std::string& name) {
    return [name](HWND dialog) {
        SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameBox,
                     reinterpret_cast<LPARAM>(name.c_str()));
        return true;
    };
}

DialogDriver::Step press(int button) {
    return [button](HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, button, 0);
        return true;
    };
}

DialogDriver::Step whileOpen(std::function<void()> action) {
    return [action](HWND) {
        action();
        return true;
    };
}

// A folder of its own under %TEMP%, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "corvel_bar_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(counter++) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string file = path_ + found.cFileName;
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(file.c_str());
                }
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const {
        return GetFileAttributesA(file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

private:
    std::string path_;
};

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
        synth = static_cast<VstXSynth*>(static_cast<AudioEffect*>(host.effect()->object));
        editor = static_cast<editor_t*>(synth->getEditor());
    }

    // A left press and release with the cursor on the spot, as Windows sends it.
    void click(POINT at) {
        POINT screen = at;
        ClientToScreen(window, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        pumpMessages();
    }
    POINT onScreen(POINT at) const {
        ClientToScreen(window, &at);
        return at;
    }

    int32_t program() { return static_cast<int32_t>(host.dispatch(effGetProgram)); }
    void selectProgram(int32_t n) { host.dispatch(effSetProgram, 0, n); }
    std::string nameBox() const { return editor->program_name; }
    intptr_t keyEvent(int32_t character, unsigned char virt) {
        return host.dispatch(effEditKeyDown, character, virt, nullptr, 0.0f);
    }

    PluginHost host;
    HWND window = nullptr;
    VstXSynth* synth = nullptr;
    editor_t* editor = nullptr;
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
        EXPECT_EQ(nameBox(), FactoryProgramTable::name(c.to)) << c.from;
        EXPECT_FALSE(editor->browsing_patch_folder);
    }
    // The new program's settings are in place: 228 and 0 differ in Cutoff.
    selectProgram(228);
    const float cutoff228 = host.getParameter(kCutoff);
    click(kNextArrow);
    EXPECT_EQ(host.getParameter(kCutoff), 0.75f);
    click(kPreviousArrow);
    EXPECT_EQ(host.getParameter(kCutoff), cutoff228);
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

TEST_F(ProgramBar, ArrowKeysFromTheHostStepLikeTheArrows) {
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
        editor->program_menu_pending = true;
        EXPECT_EQ(keyEvent(c.character, c.virt), c.used) << int(c.virt);
        EXPECT_EQ(program(), c.to) << int(c.virt);
        // A used key closes the program menu's mark; another changes nothing.
        EXPECT_EQ(editor->program_menu_pending, c.used == 0) << int(c.virt);
    }
    editor->program_menu_pending = false;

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

namespace {

// What the program menu showed, read from a thread timer inside its loop.
struct MenuWatch {
    int opened = 0;
    RECT place{};
    std::vector<std::string> captions;
    std::vector<std::vector<std::pair<UINT, std::string>>> items; // per submenu
    UINT defaultId = 999;
    bool checked = false;
    std::vector<WPARAM> keys; // typed into the menu once it is read; none: closed
    int ticks = 0;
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

TEST_F(ProgramMenu, ListsEveryBankAndItsChoiceLoadsTheProgram) {
    editor->browsing_patch_folder = true;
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
    EXPECT_EQ(nameBox(), "Perc Lead - 80s Hit");
    EXPECT_FALSE(editor->program_menu_pending);
    EXPECT_FALSE(editor->browsing_patch_folder);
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

TEST_F(ProgramMenu, ASecondPressOnTheNameBoxClosesTheMarkInsteadOfOpening) {
    selectProgram(3);
    ASSERT_TRUE(pressNameBox()); // closed without a choice
    EXPECT_TRUE(editor->program_menu_pending);
    EXPECT_NE(editor->program_menu, nullptr);

    EXPECT_FALSE(pressNameBox());
    EXPECT_FALSE(editor->program_menu_pending);
    EXPECT_EQ(editor->program_menu, nullptr);

    EXPECT_TRUE(pressNameBox());
    EXPECT_TRUE(editor->program_menu_pending);
    // Any press elsewhere ends the mark too.
    click(kBackground);
    EXPECT_FALSE(editor->program_menu_pending);
    EXPECT_EQ(program(), 3);
}

namespace {

// Binds one controller in the instance's table, as a restored state would.
void setLearnedCc(VstXSynth& synth, int32_t number, int32_t parameter) {
    int32_t table[kLearnedCcCount];
    synth.synthCore().copyLearnedCcs(table);
    table[number] = parameter;
    synth.synthCore().restoreLearnedCcs(table);
}

constexpr const char* kLoadError = "Error: Could not load patch file :-(";
constexpr const char* kSaveError = "Error: Could not save patch file :-(";

class PatchDialogs : public ProgramBar {
protected:
    // The listed paths as the arrows see them.
    std::vector<std::string> listed() const {
        return std::vector<std::string>(editor->patch_paths,
                                        editor->patch_paths + editor->patch_count);
    }
    std::string current() const { return editor->patch_paths[editor->patch_index]; }

    TempFolder folder;
};

} // namespace

TEST_F(PatchDialogs, SelectingAFilePlaysItAtOnceAndCancelPutsTheStateBack) {
    folder.write("Bright.repatch", patchWithCutoff("0.125"));
    folder.write("Capital.REPATCH", patchWithCutoff("0.875"));
    selectProgram(7);
    const std::string before = nameBox();
    const float cutoff = host.getParameter(kCutoff);
    ASSERT_NE(cutoff, 0.125f);
    setLearnedCc(*synth, 20, 5);

    float auditioned = -1.0f, afterCapital = -1.0f;
    std::string auditionName;
    bool auditionBrowsing = false;
    {
        DialogDriver driver;
        driver.then(goToFolder(folder.path()));
        driver.then(waitForFile("Bright.repatch"));
        driver.then(selectFile("Bright.repatch"));
        driver.then(whileOpen([&] {
            auditioned = host.getParameter(kCutoff);
            auditionName = nameBox();
            auditionBrowsing = editor->browsing_patch_folder;
            setLearnedCc(*synth, 20, 9); // put back by the cancel, as part of the state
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
    EXPECT_EQ(auditionName, "Bright");
    EXPECT_TRUE(auditionBrowsing);
    EXPECT_EQ(afterCapital, 0.125f);

    EXPECT_EQ(host.getParameter(kCutoff), cutoff);
    EXPECT_EQ(program(), 7);
    EXPECT_EQ(nameBox(), before);
    EXPECT_EQ(synth->synthCore().learnedCc(20), 5);
    EXPECT_FALSE(editor->browsing_patch_folder);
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
    std::string nameAfterForeign;
    size_t boxesAfterForeign = 0;
    DialogDriver driver;
    driver.then(goToFolder(folder.path()));
    driver.then(waitForFile("Foreign.repatch"));
    driver.then(selectFile("Foreign.repatch"));
    driver.then(whileOpen([&] {
        afterForeign = host.getParameter(kCutoff);
        resonanceAfterForeign = host.getParameter(kResonance);
        nameAfterForeign = nameBox();
        boxesAfterForeign = driver.boxes.size();
    }));
    driver.then(selectFile("Good.repatch"));
    driver.then(press(IDOK));
    click(kLoadButton);
    EXPECT_TRUE(driver.finished());

    EXPECT_EQ(afterForeign, cutoff);
    EXPECT_EQ(resonanceAfterForeign, 0.125f);
    EXPECT_EQ(nameAfterForeign, "Default");
    ASSERT_EQ(boxesAfterForeign, 1u);
    EXPECT_EQ(driver.boxes[0].caption, "Load Patch");
    EXPECT_EQ(driver.boxes[0].text, kLoadError);
    EXPECT_EQ(driver.boxes.size(), 1u);

    // Confirmed: the last audition stays, and the arrows now step through
    // the folder with it as the current file.
    EXPECT_EQ(host.getParameter(kCutoff), 0.375f);
    EXPECT_EQ(nameBox(), "Good");
    EXPECT_TRUE(editor->browsing_patch_folder);
    EXPECT_EQ(std::string(editor->patch_folder), folder.path());
    EXPECT_EQ(std::string(editor->patch_pattern), folder.path() + "*.repatch");
    EXPECT_EQ(editor->patch_count, 2);
    EXPECT_EQ(current(), folder.file("Good.repatch"));
}

TEST_F(PatchDialogs, SavingNamesTheBoxAndTheArrowsThenStepThroughItsFolder) {
    folder.write("Other.repatch", patchWithCutoff("0.25"));
    // Without the product identifier: its value is set, and the load fails.
    folder.write("Broken.repatch", "<DaverizAdiro><Value property=\"cutoff\">0.5</Value>");
    host.setParameter(kCutoff, 0.625f);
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
    EXPECT_EQ(nameBox(), "My Lead");
    EXPECT_TRUE(editor->browsing_patch_folder);
    ASSERT_EQ(editor->patch_count, 3);
    EXPECT_EQ(current(), folder.file("My Lead.repatch"));

    // Stepping on visits every file once and comes back; each names the box,
    // the broken one too, and no message is shown.
    DialogDriver boxes;
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        click(kNextArrow);
        names.insert(nameBox());
        if (nameBox() == "Other") {
            EXPECT_EQ(host.getParameter(kCutoff), 0.25f);
        } else if (nameBox() == "Broken") {
            EXPECT_EQ(host.getParameter(kCutoff), 0.5f);
        } else if (nameBox() == "My Lead") {
            EXPECT_EQ(host.getParameter(kCutoff), 0.625f);
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"My Lead", "Other", "Broken"}));
    EXPECT_EQ(current(), folder.file("My Lead.repatch"));
    // And back: the previous arrow from the first file wraps to the last.
    editor->patch_index = 0;
    click(kPreviousArrow);
    EXPECT_EQ(editor->patch_index, 2);
    click(kNextArrow);
    EXPECT_EQ(editor->patch_index, 0);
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
        EXPECT_EQ(nameBox(), "Default") << what;
        EXPECT_FALSE(editor->browsing_patch_folder) << what;
        EXPECT_EQ(editor->patch_count, 0) << what;
    }
    CloseHandle(locked);
    EXPECT_EQ(folder.read("Locked.repatch"), patchWithCutoff("0.25"));
}
