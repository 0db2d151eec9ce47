#include "patch/patch_writer.h"

#include "params/choices.h"
#include "params/parameters.h"
#include "patch/patch_format.h"

#include <windows.h>

#include <shlwapi.h>
#include <xmllite.h>

#include <cstdio>
#include <cwchar>

namespace {

namespace fmt = patch_format;

// Semi knob step over its last step: the Normal-mode position that gives the
// same semitone offset.
constexpr float kSemiLastStep = 14.0f;
constexpr int32_t kTrueStep = 1;      // a two-way switch written as a boolean is "true" at step 1
constexpr float kDriftSteps = 127.0f; // the drift is written as a whole number 0..127
constexpr int32_t kKeySize = 32;      // longest patch key: 22 characters

void formatNumber(wchar_t* text, int32_t number) {
    std::swprintf(text, fmt::kTextSize, L"%d", number);
}

void formatValue(wchar_t* text, float value) {
    std::swprintf(text, fmt::kTextSize, L"%f", static_cast<double>(value));
}

void copyText(wchar_t* text, int32_t size, const wchar_t* from) {
    int32_t i = 0;
    for (; i < size - 1 && from[i] != L'\0'; ++i)
        text[i] = from[i];
    text[i] = L'\0';
}

// Patch keys are plain ASCII.
void copyKey(wchar_t* key, const char* from) {
    int32_t i = 0;
    for (; i < kKeySize - 1 && from[i] != '\0'; ++i)
        key[i] = static_cast<wchar_t>(from[i]);
    key[i] = L'\0';
}

// A Frequency knob written from its Semi knob while its mode switch stands at
// Semitones.
struct semitones_source_t {
    int32_t mode; // the Frequency Mode switch's parameter
    int32_t semi; // the Semi knob's parameter
};

bool semitonesSourceFor(int32_t index, semitones_source_t& source) {
    if (index == param::osc2_freq_normal)
        source = {param::osc2_freq_sensitivity, param::osc2_freq_semitones};
    else if (index == param::osc3_freq_normal)
        source = {param::osc3_freq_sensitivity, param::osc3_freq_semitones};
    else
        return false;
    return true;
}

// Releases whatever the write had acquired and answers ok.
bool finish(IXmlWriter* writer, IStream* stream, bool ok) {
    if (writer) writer->Release();
    if (stream) stream->Release();
    return ok;
}

// Fills text (kTextSize wide characters) with the file's text of parameter
// index; false when the source has nothing to read a value it needs from.
bool patchValueText(const PatchSource& source, int32_t index, wchar_t* text) {
    PatchValue shown;
    if (!source.patchValue(index, shown)) return false;
    if (fmt::isBoolean(index)) {
        copyText(text, fmt::kTextSize, shown.step == kTrueStep ? fmt::kTrue : fmt::kFalse);
        return true;
    }
    semitones_source_t semitones;
    if (semitonesSourceFor(index, semitones)) {
        PatchValue mode;
        PatchValue semi;
        if (!source.patchValue(semitones.mode, mode) || !source.patchValue(semitones.semi, semi))
            return false;
        if (choiceOf<FrequencyMode>(mode.step) == FrequencyMode::Semitones) {
            formatValue(text, static_cast<float>(semi.step) / kSemiLastStep);
            return true;
        }
    }
    if (shown.stepped)
        formatNumber(text, fmt::fileNumberForStep(index, shown.step));
    else if (index == param::drift_amount)
        formatNumber(text, static_cast<int32_t>(shown.value * kDriftSteps + 0.5f));
    else
        formatValue(text, shown.value);
    return true;
}

} // namespace

bool writePatchFile(const wchar_t* path, const PatchSource& source) {
    IStream* stream = nullptr;
    IXmlWriter* writer = nullptr;
    if (!path || FAILED(SHCreateStreamOnFileW(path, STGM_CREATE | STGM_WRITE, &stream)))
        return false;
    if (FAILED(CreateXmlWriter(__uuidof(IXmlWriter), reinterpret_cast<void**>(&writer), nullptr)))
        return finish(nullptr, stream, false);
    auto ok = [](HRESULT result) { return SUCCEEDED(result); };
    auto start = [&](const wchar_t* name) {
        return ok(writer->WriteStartElement(nullptr, name, nullptr));
    };
    auto attribute = [&](const wchar_t* name, const wchar_t* value) {
        return ok(writer->WriteAttributeString(nullptr, name, nullptr, value));
    };
    auto text = [&](const wchar_t* value) { return ok(writer->WriteString(value)); };
    auto end = [&] { return ok(writer->WriteFullEndElement()); };

    if (!ok(writer->SetOutput(stream)) ||
        !ok(writer->SetProperty(XmlWriterProperty_Indent, TRUE)) ||
        !ok(writer->WriteStartDocument(XmlStandalone_Omit)) || !start(fmt::kRoot) ||
        !attribute(fmt::kRootVersionAttribute, fmt::kRootVersion) || !start(fmt::kDeviceName) ||
        !text(fmt::kDeviceNameText) || !end() || !start(fmt::kProperties) ||
        !attribute(fmt::kProductIdAttribute, fmt::kProductId) ||
        !attribute(fmt::kDeviceVersionAttribute, fmt::kDeviceVersion) || !start(fmt::kObject) ||
        !attribute(fmt::kObjectNameAttribute, fmt::kObjectName))
        return finish(writer, stream, false);

    for (int32_t index = 0; index < kNumParameters; ++index) {
        if (!fmt::isWritten(index)) continue;
        wchar_t key[kKeySize];
        copyKey(key, parameterPatchKey(index));
        wchar_t value[fmt::kTextSize];
        if (!patchValueText(source, index, value) || !start(fmt::kValue) ||
            !attribute(fmt::kKeyAttribute, key) ||
            !attribute(fmt::kTypeAttribute,
                       fmt::isBoolean(index) ? fmt::kBooleanType : fmt::kNumberType) ||
            !text(value) || !end())
            return finish(writer, stream, false);
    }

    // Object, Properties, the root; then the document.
    if (!end() || !end() || !end() || !ok(writer->WriteEndDocument()) || !ok(writer->Flush()))
        return finish(writer, stream, false);
    return finish(writer, stream, true);
}
