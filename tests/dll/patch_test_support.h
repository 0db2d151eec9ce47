// Support for the patch file tests: a plug-in instance with its editor, whose
// patch bar saves and loads files; temporary files that remove themselves; a
// catcher of the debugger output; and a reader of the written document's tags
// that leans on nothing of the plug-in's own.
#pragma once

#include "host/plugin_host.h"
#include "tests/dll/editor_driving.h"
#include "tests/dll/file_dialogs.h"
#include "tests/dll/window_picture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace patch_test {

// Places on the editor's patch bar, in client pixels.
constexpr POINT kNextArrow{560, 50};
constexpr POINT kLoadButton{605, 44};
constexpr POINT kSaveButton{638, 44};
// The name box, where a loaded file's name shows.
constexpr RECT kNameBox{355, 33, 548, 54};

// One plug-in instance started as a host does, with its editor open on the
// host's window; patch files go in and out through the bar's dialogs, as the
// user saves and loads them.
struct Instance {
    PluginHost host;
    HWND window = nullptr;

    Instance() {
        EXPECT_NE(host.start(), nullptr) << host.error();
        EXPECT_TRUE(host.openEditor());
        window = FindWindowExA(static_cast<HWND>(host.editorParent()), nullptr,
                               "RM-4 Corvel Synthesizer", nullptr);
        EXPECT_NE(window, nullptr);
        host.clearCalls();
    }

    // A left press and release with the cursor on the spot, as Windows sends it.
    void click(POINT at) { editor_driving::click(window, at); }

    // The current sound saved under path through the Save dialog; false
    // when a message box said the file could not be written.
    bool save(const std::string& path) {
        file_dialogs::DialogDriver driver;
        driver.then(file_dialogs::typeName(path));
        driver.then(file_dialogs::press(IDOK));
        click(kSaveButton);
        EXPECT_TRUE(driver.finished()) << path;
        return driver.finished() && driver.boxes.empty();
    }

    // The file at path selected in the Load dialog, which plays it, and the
    // dialog confirmed; false when a message box said the file failed (the
    // sound is then put back as it was).
    bool load(const std::string& path) {
        const std::size_t slash = path.find_last_of('\\');
        const std::string folder = path.substr(0, slash + 1);
        const std::string name = path.substr(slash + 1);
        file_dialogs::DialogDriver driver;
        driver.then(file_dialogs::goToFolder(folder));
        driver.then(file_dialogs::waitForFile(name));
        driver.then(file_dialogs::selectFile(name));
        driver.then(file_dialogs::press(IDOK));
        click(kLoadButton);
        EXPECT_TRUE(driver.finished()) << path;
        return driver.finished() && driver.boxes.empty();
    }

    // The next file of the folder the bar steps through, played by the arrow
    // as the reader applies it, with no undo and no message when it fails.
    void stepToNextFile() { click(kNextArrow); }

    float get(int32_t index) { return host.getParameter(index); }
    void set(int32_t index, float value) { host.setParameter(index, value); }
};

// Pixels that differ between two pictures of the editor outside its name box.
inline int differencesOutsideTheNameBox(const window_picture::Picture& a,
                                        const window_picture::Picture& b) {
    int differing = 0;
    for (int y = 0; y < window_picture::kHeight; ++y)
        for (int x = 0; x < window_picture::kWidth; ++x) {
            const bool inBox = x >= kNameBox.left && x < kNameBox.right && y >= kNameBox.top &&
                               y < kNameBox.bottom;
            if (!inBox && a.at(x, y) != b.at(x, y)) ++differing;
        }
    return differing;
}

// True when every control of target shows its value as an instance whose
// host set the same values shows it.
inline bool controlsShowTheirValues(Instance& target) {
    Instance reference;
    for (int32_t index = 0; index < 76; ++index)
        reference.set(index, target.get(index));
    return differencesOutsideTheNameBox(window_picture::capture(target.window),
                                        window_picture::capture(reference.window)) == 0;
}

// A file named Patch.repatch alone in a folder of its own under %TEMP%,
// removed with the folder.
class TempFile {
public:
    const std::string& path() const { return path_; }
    void write(const std::string& content) const { folder_.write(kName, content); }
    bool exists() const { return folder_.exists(kName); }
    // The file's bytes, or empty when there is no file.
    std::string read() const { return folder_.read(kName); }

private:
    static constexpr const char* kName = "Patch.repatch";
    file_dialogs::TempFolder folder_;
    std::string path_ = folder_.file(kName);
};

// Catches every OutputDebugStringW of this process while it lives: the call
// raises a continuable exception whose second argument is the wide text (or,
// on systems that pass the text on narrowed, the narrow text).
class DebugOutput {
public:
    static constexpr DWORD kWidePrint = 0x4001000A;   // DBG_PRINTEXCEPTION_WIDE_C
    static constexpr DWORD kNarrowPrint = 0x40010006; // DBG_PRINTEXCEPTION_C

    DebugOutput() {
        lines().clear();
        handle_ = AddVectoredExceptionHandler(1, &DebugOutput::handler);
    }
    ~DebugOutput() { RemoveVectoredExceptionHandler(handle_); }
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    static std::vector<std::wstring>& lines() {
        static std::vector<std::wstring> caught;
        return caught;
    }

private:
    static LONG CALLBACK handler(EXCEPTION_POINTERS* info) {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        if (record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
        const ULONG_PTR text = record->ExceptionInformation[1];
        if (record->ExceptionCode == kWidePrint) {
            lines().emplace_back(reinterpret_cast<const wchar_t*>(text));
        } else if (record->ExceptionCode == kNarrowPrint) {
            // Where the wide form is not raised, the text arrives converted.
            const char* narrow = reinterpret_cast<const char*>(text);
            const int size = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
            std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
            if (size > 1) MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide.data(), size);
            lines().push_back(wide);
        } else {
            return EXCEPTION_CONTINUE_SEARCH;
        }
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    void* handle_ = nullptr;
};

// A document around the given Value elements (key, text), with a product
// identifier of the caller's choice.
inline std::string patchDocument(const std::vector<std::pair<std::string, std::string>>& values,
                                 const std::string& productId = "com.quorvane.Corvel") {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<DaverizAdiro version=\"1.0\">\n"
                       "  <DeviceNameInEnglish>Quorvane Corvel</DeviceNameInEnglish>\n"
                       "  <Properties deviceProductID=\"" +
                       productId +
                       "\" deviceVersion=\"1.0.0\">\n"
                       "    <Object name=\"custom_properties\">\n";
    for (const auto& [key, value] : values)
        text += "      <Value property=\"" + key + "\" type=\"number\">" + value + "</Value>\n";
    text += "    </Object>\n  </Properties>\n</DaverizAdiro>\n";
    return text;
}

// One tag of a written document: its name, attributes in order, the text that
// follows it up to the next tag, and the indentation of its line.
struct Tag {
    bool closing = false;
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    int indent = -1; // spaces or tabs before it on its line; -1 if not first on it
};

// The UTF-8 document after an optional byte-order mark.
inline std::string withoutBom(const std::string& bytes) {
    return bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
}

// The tags of a document in order (the declaration excluded).
inline std::vector<Tag> tagsOf(const std::string& document) {
    std::vector<Tag> tags;
    static const std::regex tag(
        R"(<(/?)([A-Za-z_][\w.-]*)((?:\s+[\w.-]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(/?)>)");
    static const std::regex attribute(R"re(([\w.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), tag);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        Tag t;
        t.closing = m[1].length() > 0;
        t.name = m[2];
        const std::string attributes = m[3];
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             a != std::sregex_iterator(); ++a)
            t.attributes.emplace_back((*a)[1], (*a)[2].matched ? (*a)[2] : (*a)[3]);
        if (m[4].length() > 0) t.name += "/"; // the empty-element form, marked
        const std::size_t start = static_cast<std::size_t>(m.position(0));
        const std::size_t lineStart = document.rfind('\n', start == 0 ? 0 : start - 1);
        const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
        const std::string before = document.substr(from, start - from);
        if (before.find_first_not_of(" \t") == std::string::npos)
            t.indent = static_cast<int>(before.size());
        const std::size_t end = start + static_cast<std::size_t>(m.length(0));
        const std::size_t next = document.find('<', end);
        t.text = document.substr(end, next == std::string::npos ? std::string::npos : next - end);
        tags.push_back(t);
    }
    return tags;
}

// The Value elements of a written document in order: key, type and text.
struct WrittenValue {
    std::string key, type, text;
};

inline std::vector<WrittenValue> valuesOf(const std::string& document) {
    std::vector<WrittenValue> values;
    for (const Tag& t : tagsOf(document)) {
        if (t.closing || t.name != "Value") continue;
        WrittenValue v;
        for (const auto& [name, value] : t.attributes) {
            if (name == "property") v.key = value;
            if (name == "type") v.type = value;
        }
        v.text = t.text;
        values.push_back(v);
    }
    return values;
}

// The text written for key, or "(missing)".
inline std::string writtenText(const std::string& document, const std::string& key) {
    for (const WrittenValue& v : valuesOf(document))
        if (v.key == key) return v.text;
    return "(missing)";
}

} // namespace patch_test
