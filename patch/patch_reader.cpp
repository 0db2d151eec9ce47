#include "patch/patch_reader.h"

#include "patch/debug_trace.h"
#include "patch/patch_format.h"
#include "patch/patch_screen.h"

#include <windows.h>

#include <shlwapi.h>
#include <xmllite.h>

#include <cwchar>
#include <vector>

namespace {

namespace fmt = patch_format;

// Spaces, tabs and line feeds; a carriage return stays in the text.
constexpr const wchar_t* kTrimmed = L" \t\n";

bool same(const wchar_t* a, const wchar_t* b) {
    return std::wcscmp(a, b) == 0;
}

// A patch traces about 290 lines: 70 Values with two attributes and a text
// each, and the few elements around them.
constexpr int32_t kTraceLines = 1024;

// Values one read applies at most: a patch applies 70, and each value costs
// the host a notification; a file that repeats keys this often is read as
// ending here, so that no file of the size limit holds the editor up.
constexpr int32_t kAppliedLimit = 32768;

// The whole file, when it opens and is no larger than a patch may be.
bool readWholeFile(const wchar_t* path, std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<ULONGLONG>(size.QuadPart) <= kPatchFileLimit;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() ||
             (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
              got == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

// One read of a patch file: the current key and the device flag live as long
// as the call.
struct patch_reading_t {
    PatchSink& sink;
    wchar_t current_key[fmt::kTextSize] = {};
    bool device = false;
    // The last text read, applied only once the reader has moved on past it:
    // a text that the input's end cuts off is never applied, nor the text the
    // platform's reader may hand out again and again at the end.
    bool text_pending = false;
    int32_t pending_index = -1;
    float pending_value = 0.0f;
    int32_t applied = 0; // values handed to the sink so far
    int32_t traced = 0;  // trace lines sent so far

    // One trace line, up to the first kTraceLines of the read: the debugger
    // output costs far more per line than the reading itself, and a file
    // with more nodes than a patch has is no patch.
    void trace(const wchar_t* format, std::initializer_list<const wchar_t*> texts) {
        if (traced == kTraceLines) return;
        ++traced;
        debugTrace(format, texts);
    }

    // The node after a pending text: the text was complete.
    void applyPending() {
        if (text_pending && pending_index >= 0) {
            sink.applyPatchValue(pending_index, pending_value);
            ++applied;
        }
        text_pending = false;
    }

    // A longer key is cut to 99 characters, which no patch key matches.
    void setKey(const wchar_t* key) {
        int32_t i = 0;
        for (; i < fmt::kTextSize - 1 && key[i] != L'\0'; ++i)
            current_key[i] = key[i];
        current_key[i] = L'\0';
    }

    // An element's name and attributes; false when the reader failed to answer.
    bool element(IXmlReader* reader) {
        const wchar_t* prefix = nullptr;
        const wchar_t* name = nullptr;
        if (FAILED(reader->GetPrefix(&prefix, nullptr)) ||
            FAILED(reader->GetLocalName(&name, nullptr)))
            return false;
        trace(L"Element: %s\n", {name});
        for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK;
             more = reader->MoveToNextAttribute()) {
            if (reader->IsDefault()) continue; // supplied by a declaration, not stated
            const wchar_t* value = nullptr;
            if (FAILED(reader->GetLocalName(&name, nullptr)) ||
                FAILED(reader->GetValue(&value, nullptr)))
                return false;
            trace(L"Attr: %s=\"%s\"\n", {name, value});
            if (same(name, fmt::kProductIdAttribute)) {
                if (same(value, fmt::kProductId)) device = true;
            } else if (same(name, fmt::kKeyAttribute)) {
                setKey(value);
            }
        }
        return true;
    }

    // A text: applied to the current key once the next node shows it complete;
    // false when the reader failed to answer.
    bool text(IXmlReader* reader) {
        const wchar_t* value = nullptr;
        UINT length = 0;
        if (FAILED(reader->GetValue(&value, &length))) return false;
        // A text straight after a text is the reader repeating itself at the
        // end of its input; an empty one stands on no byte of the file.
        if (text_pending || length == 0) return true;
        // A copy to trim in place; the text may be of any length.
        std::vector<wchar_t> trimmed(value, value + length);
        trimmed.push_back(L'\0');
        StrTrimW(trimmed.data(), kTrimmed);
        trace(L"Property: %s, Value: >%s<\n", {current_key, trimmed.data()});

        float number = static_cast<float>(std::wcstod(trimmed.data(), nullptr));
        if (same(trimmed.data(), fmt::kTrue)) number = 1.0f;
        text_pending = true;
        pending_index = fmt::parameterForKey(current_key);
        if (pending_index >= 0)
            pending_value = fmt::normalizedForFileNumber(
                pending_index, fmt::stepForFileNumber(pending_index, number));
        return true;
    }
};

} // namespace

bool readPatchFile(const wchar_t* path, PatchSink& sink) {
    std::vector<uint8_t> bytes;
    if (!path || !readWholeFile(path, bytes) || !passesPatchScreen(bytes.data(), bytes.size()))
        return false;

    patch_reading_t reading{sink};
    IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    IXmlReader* reader = nullptr;
    auto finish = [&](bool answer) {
        if (reader) reader->Release();
        if (stream) stream->Release();
        return answer;
    };
    if (!stream ||
        FAILED(CreateXmlReader(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr)) ||
        FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader->SetInput(stream)))
        return finish(false);

    // Every node of a document stands on at least one byte of it, so a reader
    // that hands out more nodes than that is stuck at the end of its input
    // (Wine's XmlLite repeats itself on a file that ends inside a text): that
    // is the end of the document too.
    const ULONGLONG nodeLimit = bytes.size() + 1;
    ULONGLONG nodes = 0;

    XmlNodeType type = XmlNodeType_None;
    HRESULT read = reader->Read(&type);
    if (read != S_OK) return finish(false); // empty or unreadable from the start
    for (; read == S_OK && ++nodes <= nodeLimit; read = reader->Read(&type)) {
        bool answered = true;
        if (type == XmlNodeType_Text) {
            answered = reading.text(reader);
        } else {
            reading.applyPending();
            if (type == XmlNodeType_Element) answered = reading.element(reader);
        }
        if (!answered) return finish(false);
        if (reading.applied == kAppliedLimit) break;
    }
    // The end of the document or the first fault in it; a text still pending
    // was cut off.
    return finish(reading.device);
}
