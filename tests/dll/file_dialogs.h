// Driving the open and save dialogs of the editor's patch bar, and the
// message boxes they show, from a thread timer inside their modal loops; and
// folders of their own under %TEMP% for the files they read and write. Names
// and paths are UTF-8 here and wide towards the dialogs and the file system,
// so that a test can name a file in any script.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace file_dialogs {

constexpr int kFileNameBox = 0x47c; // cmb13, the dialogs' file-name field
constexpr int kShellView = 0x461;   // lst2, the view of the folder's files

// UTF-8 to UTF-16 and back.
inline std::wstring wide(const std::string& utf8) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(size > 0 ? size : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                            size);
    return text;
}
inline std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                            size, nullptr, nullptr);
    return bytes;
}

inline std::string classOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

inline std::string textOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Visible top-level windows of this process of one class.
inline std::vector<HWND> ownWindowsOfClass(const char* className) {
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
inline HWND fileList(HWND dialog) {
    HWND view = GetDlgItem(dialog, kShellView);
    return view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
}

inline int listedItem(HWND list, const std::string& name) {
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const std::wstring wanted = wide(name);
    for (int i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        if (wanted == text) return i;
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
inline DialogDriver::Step goToFolder(const std::string& folder) {
    return [folder = wide(folder)](HWND dialog) {
        SendMessageW(dialog, CDM_SETCONTROLTEXT, kFileNameBox,
                     reinterpret_cast<LPARAM>(folder.c_str()));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    };
}

inline DialogDriver::Step waitForFile(const std::string& name) {
    return [name](HWND dialog) {
        HWND list = fileList(dialog);
        return list && listedItem(list, name) >= 0;
    };
}

// Selects a file in the list as a click on it would.
inline DialogDriver::Step selectFile(const std::string& name) {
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

inline DialogDriver::Step typeName(const std::string& name) {
    return [name = wide(name)](HWND dialog) {
        SendMessageW(dialog, CDM_SETCONTROLTEXT, kFileNameBox,
                     reinterpret_cast<LPARAM>(name.c_str()));
        return true;
    };
}

inline DialogDriver::Step press(int button) {
    return [button](HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, button, 0);
        return true;
    };
}

inline DialogDriver::Step whileOpen(std::function<void()> action) {
    return [action](HWND) {
        action();
        return true;
    };
}

// A folder of its own under %TEMP%, its name beginning with tag (UTF-8),
// removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "corvel_bar_") {
        static int counter = 0;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = utf8(temp) + tag + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(counter++) + "\\";
        CreateDirectoryW(wide(path_).c_str(), nullptr);
    }
    ~TempFolder() {
        const std::wstring folder = wide(path_);
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring file = folder + found.cFileName;
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(file.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(std::filesystem::path(wide(file(name))), std::ios::binary | std::ios::trunc)
            << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(std::filesystem::path(wide(file(name))), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const {
        return GetFileAttributesW(wide(file(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

private:
    std::string path_;
};

} // namespace file_dialogs
