#include "patch/patch_reader.h"

#include "patch/debug_trace.h"
#include "patch/patch_format.h"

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

// One read of a patch file: the current key and the device flag live as long
// as the call.
struct patch_reading_t {
    PatchSink& sink;
    wchar_t current_key[fmt::kTextSize] = {};
    bool device = false;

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
        debugTrace(L"Element: %s\n", {name});
        for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK;
             more = reader->MoveToNextAttribute()) {
            if (reader->IsDefault()) continue; // supplied by a declaration, not stated
            const wchar_t* value = nullptr;
            if (FAILED(reader->GetLocalName(&name, nullptr)) ||
                FAILED(reader->GetValue(&value, nullptr)))
                return false;
            debugTrace(L"Attr: %s=\"%s\"\n", {name, value});
            if (same(name, fmt::kProductIdAttribute)) {
                if (same(value, fmt::kProductId)) device = true;
            } else if (same(name, fmt::kKeyAttribute)) {
                setKey(value);
            }
        }
        return true;
    }

    // A text: applied to the current key; false when the reader failed to answer.
    bool text(IXmlReader* reader) {
        const wchar_t* value = nullptr;
        UINT length = 0;
        if (FAILED(reader->GetValue(&value, &length))) return false;
        // A copy to trim in place; the text may be of any length.
        std::vector<wchar_t> trimmed(value, value + length);
        trimmed.push_back(L'\0');
        StrTrimW(trimmed.data(), kTrimmed);
        debugTrace(L"Property: %s, Value: >%s<\n", {current_key, trimmed.data()});

        float number = static_cast<float>(std::wcstod(trimmed.data(), nullptr));
        if (same(trimmed.data(), fmt::kTrue)) number = 1.0f;
        const int32_t index = fmt::parameterForKey(current_key);
        if (index < 0) return true;
        const float x = fmt::normalizedForFileNumber(index, fmt::stepForFileNumber(index, number));
        sink.applyPatchValue(index, x);
        return true;
    }
};

} // namespace

bool readPatchFile(const char* path, PatchSink& sink) {
    patch_reading_t reading{sink};
    IStream* stream = nullptr;
    IXmlReader* reader = nullptr;
    auto finish = [&](bool answer) {
        if (reader) reader->Release();
        if (stream) stream->Release();
        return answer;
    };
    if (!path || FAILED(SHCreateStreamOnFileA(path, STGM_READ, &stream))) return false;
    if (FAILED(CreateXmlReader(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr)) ||
        FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader->SetInput(stream)))
        return finish(false);

    // Every node the reader hands out stands on at least one byte of the file,
    // so a reader that answers more nodes than that is stuck (Wine's XmlLite
    // repeats itself forever on a file that ends inside a text): stop there.
    STATSTG status{};
    if (FAILED(stream->Stat(&status, STATFLAG_NONAME))) return finish(false);
    const ULONGLONG nodeLimit = status.cbSize.QuadPart + 1;
    ULONGLONG nodes = 0;

    XmlNodeType type = XmlNodeType_None;
    HRESULT read = reader->Read(&type);
    if (read != S_OK) return finish(false); // empty or unreadable from the start
    for (; read == S_OK; read = reader->Read(&type)) {
        if (++nodes > nodeLimit) return finish(false);
        bool answered = true;
        if (type == XmlNodeType_Element)
            answered = reading.element(reader);
        else if (type == XmlNodeType_Text)
            answered = reading.text(reader);
        if (!answered) return finish(false);
    }
    // The end of the document or the first fault in it.
    return finish(reading.device);
}
