// The program and patch bar at the top of the editor: two arrows that step
// through the factory programs or through the patch files of a folder, the
// name box that opens the program menu, and the Load and Save buttons with
// their dialogs. The open dialog plays each file the moment it is selected
// and puts the previous sound back when it is cancelled or a file fails.
#include "editor/program_bar.h"

#include "editor/editor.h"
#include "editor/patch_path.h"

#include <commdlg.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

editor_t* activeDialogEditor = nullptr;

namespace {

// Press areas in client pixels, both bounds included.
struct press_area_t {
    int32_t left, right, top, bottom;
    bool contains(int32_t x, int32_t y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};
constexpr press_area_t kPreviousArrowArea{558, 589, 29, 41};
constexpr press_area_t kNextArrowArea{558, 589, 43, 59};
constexpr press_area_t kNameBoxArea{355, 547, 33, 53};
constexpr press_area_t kLoadButtonArea{590, 621, 29, 59};
constexpr press_area_t kSaveButtonArea{623, 654, 29, 59};

constexpr int32_t kDefaultProgram = 0; // the menu's first item, before the banks

// Paths are wide throughout, so that any name the file system allows works.
constexpr DWORD kDialogFileSize = 1024; // wide characters
// One description and pattern pair; the literal's own zero ends the list.
constexpr wchar_t kPatchFilter[] = L"Repatch\0*.repatch\0";
constexpr std::wstring_view kPatchExtension = L".repatch";
constexpr const wchar_t* kPatchDefaultExtension = L"repatch";
constexpr std::wstring_view kPatchWildcard = L"*.repatch";
// Where the dialogs open: their top-left corner this far left of and above
// the press on the button.
constexpr int32_t kOpenDialogLeftOfPress = 200;
constexpr int32_t kSaveDialogLeftOfPress = 220;
constexpr int32_t kDialogAbovePress = 100;
// The window property by which a dialog's hook finds the editor that opened it.
constexpr const char* kDialogEditorProperty = "RM-4 Corvel Synthesizer editor";

constexpr const char* kLoadError = "Error: Could not load patch file :-(";
constexpr const char* kLoadCaption = "Load Patch";
constexpr const char* kSaveError = "Error: Could not save patch file :-(";
constexpr const char* kSaveCaption = "Save Patch";

bool keyDown(int key) {
    return GetKeyState(key) < 0;
}

// n within 0..count - 1, the way the arrows wrap around.
int32_t wrapped(int64_t n, int32_t count) {
    return static_cast<int32_t>(((n % count) + count) % count);
}

// The sound as a state chunk, kept by the editor: the plug-in's own chunk
// buffer is overwritten by every later getChunk.
struct sound_backup_t {
    std::vector<uint8_t> bytes;

    explicit sound_backup_t(EditorHost& host) {
        void* data = nullptr;
        const int32_t given = host.getChunk(&data);
        if (!data || given <= 0) return;
        const uint8_t* const from = static_cast<const uint8_t*>(data);
        bytes.assign(from, from + given);
    }
    void restore(EditorHost& host) {
        if (!bytes.empty()) host.setChunk(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
};

// The editor of a dialog whose hook runs: the one it was opened by, else
// the one whose dialog started last.
editor_t* dialogEditor(HWND child) {
    if (HANDLE own = GetPropA(child, kDialogEditorProperty)) return static_cast<editor_t*>(own);
    return activeDialogEditor;
}

// At the dialog's start: remembers its editor and moves the dialog box (the
// hook's window is a child of it) beside the press.
void startPatchDialog(HWND child, LPARAM lParam, int32_t left_of_press) {
    const OPENFILENAMEW* dialog = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    if (dialog && dialog->lCustData)
        SetPropA(child, kDialogEditorProperty, reinterpret_cast<HANDLE>(dialog->lCustData));
    if (editor_t* editor = dialogEditor(child))
        editor->placePatchDialog(GetParent(child), left_of_press);
}

// The record both dialogs start from.
OPENFILENAMEW patchDialogRecord(editor_t* editor, wchar_t* file) {
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = nullptr;
    dialog.lpstrFilter = kPatchFilter;
    dialog.lpstrFile = file;
    dialog.nMaxFile = kDialogFileSize;
    dialog.lCustData = reinterpret_cast<LPARAM>(editor);
    return dialog;
}

// The base name as the name box shows it, in the system code page; a
// character the code page lacks shows as its replacement.
void showBaseName(char* program_name, std::size_t size, std::wstring_view base_name) {
    std::vector<char> narrow(base_name.size() * 2 + 1, '\0');
    const int length =
        WideCharToMultiByte(CP_ACP, 0, base_name.data(), static_cast<int>(base_name.size()),
                            narrow.data(), static_cast<int>(narrow.size() - 1), nullptr, nullptr);
    copyCutToRoom(
        program_name, size,
        std::string_view(narrow.data(), length > 0 ? static_cast<std::size_t>(length) : 0));
}

} // namespace

// User-interface thread, for every left press before the controls see it.
void editor_t::onPresetBarClick() {
    presetBarPress(keyDown(VK_UP), keyDown(VK_DOWN));
}

// User-interface thread: the host's key event.
bool editor_t::onKeyDown(VstKeyCode& key) {
    if (key.virt != VKEY_UP && key.virt != VKEY_DOWN) return false;
    click_x = 0; // a point on no area: only the arrow keys act
    click_y = 0;
    // The key event itself says which arrow was pressed, also for hosts that
    // pass it on after the key's state has changed again.
    presetBarPress(key.virt == VKEY_UP || keyDown(VK_UP),
                   key.virt == VKEY_DOWN || keyDown(VK_DOWN));
    return true;
}

void editor_t::presetBarPress(bool previous, bool next) {
    if (previous || kPreviousArrowArea.contains(click_x, click_y)) stepPresetBar(-1);
    if (next || kNextArrowArea.contains(click_x, click_y)) stepPresetBar(+1);
    if (!kNameBoxArea.contains(click_x, click_y)) {
        program_menu_pending = false;
    } else if (program_menu_pending) {
        // The press that closed the open menu opens none.
        if (program_menu) DestroyMenu(program_menu);
        program_menu = nullptr;
        program_menu_pending = false;
        return;
    } else {
        openProgramMenu();
    }
    if (kLoadButtonArea.contains(click_x, click_y)) runOpenPatchDialog();
    if (kSaveButtonArea.contains(click_x, click_y)) runSavePatchDialog();
}

void editor_t::stepPresetBar(int32_t delta) {
    if (!browsing_patch_folder) {
        // Wrapped whatever number a restored state left as the current one.
        host.setProgram(wrapped(int64_t{host.getProgram()} + delta, host.programCount()));
        return;
    }
    if (patch_count <= 0) return; // nothing listed to step to
    patch_index = wrapped(patch_index + delta, patch_count);
    const wchar_t* path = patch_paths[patch_index];
    // Played without a backup or a message: a file that fails still names
    // the box, with whatever it set before the failure.
    loadPatchFile(path);
    showBaseName(program_name, kProgramNameSize, splitPatchPath(path).base_name);
    invalidate();
}

void editor_t::openProgramMenu() {
    program_menu_pending = true;
    if (program_menu) DestroyMenu(program_menu);
    HMENU menu = CreatePopupMenu();
    program_menu = menu;
    if (!menu) return;
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, kDefaultProgram,
                host.programName(kDefaultProgram));
    for (int32_t b = 0; b < host.programBankCount(); ++b) {
        const ProgramMenuBank bank = host.programBank(b);
        HMENU submenu = CreatePopupMenu();
        if (!submenu) continue;
        for (int32_t i = 0; i < bank.count; ++i) {
            const int32_t program = bank.first + i;
            InsertMenuA(submenu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                        static_cast<UINT_PTR>(program), host.programShortName(program));
        }
        // The menu owns its submenus: destroying it destroys them too.
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), bank.caption);
    }
    SetForegroundWindow(window);
    POINT at{click_x, click_y};
    ClientToScreen(window, &at);
    // The menu's bottom-left corner at the press; a choice arrives afterwards
    // as a command, while the pending mark is still set.
    TrackPopupMenu(menu, TPM_BOTTOMALIGN, at.x, at.y, 0, window, nullptr);
    // Closed without a choice (Escape, a press elsewhere): the mark ends here,
    // unless the press that closed the menu is still on its way to this
    // window, which ends the mark itself (on the name box: opening none).
    MSG queued;
    if (!PeekMessageA(&queued, window, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
        !PeekMessageA(&queued, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
        program_menu_pending = false;
}

void editor_t::runOpenPatchDialog() {
    wchar_t file[kDialogFileSize] = {};
    OPENFILENAMEW dialog = patchDialogRecord(this, file);
    dialog.nFilterIndex = 1;
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK;
    dialog.lpfnHook = openPatchDialogHook;

    sound_backup_t backup(host);
    const bool was_browsing = browsing_patch_folder;
    activeDialogEditor = this;
    // The hook plays every file selected meanwhile. A confirmed dialog keeps
    // what the last of them left; its path is not read again.
    const BOOL confirmed = GetOpenFileNameW(&dialog);
    // A dialog that failed leaves no path, whatever its buffer holds.
    if (!confirmed || file[0] == L'\0') {
        backup.restore(host);
        browsing_patch_folder = was_browsing;
    }
}

void editor_t::auditionSelectedPatch(HWND dialog) {
    wchar_t path[kPatchPathSize] = {};
    const LRESULT needed =
        SendMessageW(dialog, CDM_GETFILEPATH, kPatchPathSize, reinterpret_cast<LPARAM>(path));
    // No selection, or one whose path would not fit the folder's table.
    if (needed <= 0 || needed > kPatchPathSize) return;
    path[kPatchPathSize - 1] = L'\0';
    if (splitPatchPath(path).extension != kPatchExtension) return;

    sound_backup_t backup(host);
    if (loadPatchFile(path)) {
        showPatchFile(path);
        return;
    }
    // Undo whatever the file had set before it failed, then say so; the
    // dialog stays open.
    backup.restore(host);
    MessageBoxA(nullptr, kLoadError, kLoadCaption, MB_OK);
}

void editor_t::runSavePatchDialog() {
    wchar_t file[kDialogFileSize] = {};
    OPENFILENAMEW dialog = patchDialogRecord(this, file);
    dialog.nFilterIndex = 0;
    dialog.lpstrDefExt = kPatchDefaultExtension;
    // New and existing names alike, with no question before replacing.
    dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    dialog.lpfnHook = savePatchDialogHook;

    activeDialogEditor = this;
    if (!GetSaveFileNameW(&dialog) || file[0] == L'\0') return;
    file[kDialogFileSize - 1] = L'\0';
    if (splitPatchPath(file).extension != kPatchExtension) return;
    if (!savePatchFile(file)) {
        MessageBoxA(nullptr, kSaveError, kSaveCaption, MB_OK);
        return;
    }
    showPatchFile(file);
}

void editor_t::placePatchDialog(HWND dialog, int32_t left_of_press) {
    POINT at{click_x, click_y};
    ClientToScreen(window, &at);
    LONG x = at.x - left_of_press;
    LONG y = at.y - kDialogAbovePress;
    // Moved inside the work area of the editor's monitor where the place
    // beside the press would leave it; a dialog larger than the work area
    // keeps its top-left corner, and so its title bar, on screen.
    RECT place{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetWindowRect(dialog, &place) &&
        GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        x = std::max(work.left, std::min(x, work.right - (place.right - place.left)));
        y = std::max(work.top, std::min(y, work.bottom - (place.bottom - place.top)));
    }
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE);
}

void editor_t::showPatchFile(const wchar_t* path) {
    const patch_path_parts_t parts = splitPatchPath(path);
    showBaseName(program_name, kProgramNameSize, parts.base_name);
    invalidate();
    // A folder whose name or pattern does not fit its table cannot be
    // stepped through: the arrows keep what they stepped through before.
    wchar_t folder[kPatchPathSize];
    wchar_t pattern[kPatchPathSize];
    if (!joinWithinRoom(folder, kPatchPathSize, {parts.drive, parts.directory}) ||
        !joinWithinRoom(pattern, kPatchPathSize, {folder, kPatchWildcard}))
        return;
    browsing_patch_folder = true;
    std::memcpy(patch_folder, folder, sizeof folder);
    std::memcpy(patch_pattern, pattern, sizeof pattern);
    listPatchFolder(parts.base_name);
}

void editor_t::listPatchFolder(std::wstring_view base_name) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(patch_pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return; // the list stays as it was
    int32_t count = 0;
    do {
        // A folder is no patch file; a path too long for the table is left
        // out, and the listing ends when the table is full.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (count == kPatchPathCount) break;
        wchar_t* entry = patch_paths[count];
        if (!joinWithinRoom(entry, kPatchPathSize, {patch_folder, found.cFileName})) continue;
        if (splitPatchPath(entry).base_name == base_name) patch_index = count;
        ++count;
    } while (FindNextFileW(search, &found));
    patch_count = count;
    FindClose(search);
}

// User-interface thread, inside GetOpenFileNameW.
UINT_PTR CALLBACK openPatchDialogHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        startPatchDialog(child, lParam, kOpenDialogLeftOfPress);
        break;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == CDN_SELCHANGE)
            if (editor_t* editor = dialogEditor(child))
                editor->auditionSelectedPatch(GetParent(child));
        break;
    case WM_DESTROY:
        RemovePropA(child, kDialogEditorProperty);
        break;
    default:
        break;
    }
    return 0;
}

// User-interface thread, inside GetSaveFileNameW.
UINT_PTR CALLBACK savePatchDialogHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        startPatchDialog(child, lParam, kSaveDialogLeftOfPress);
        break;
    case WM_DESTROY:
        RemovePropA(child, kDialogEditorProperty);
        break;
    default:
        break;
    }
    return 0;
}
