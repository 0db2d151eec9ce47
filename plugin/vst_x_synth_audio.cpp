// The audio thread's side of the plug-in: MIDI events and the block render.
// For now the current engine renders alone; the engine exchange and the
// crossfade come with the audio callback proper.
#include "plugin/vst_x_synth.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr const char* kLearnedCcsKey = "Software\\Quorvane\\RM-4 Corvel Synthesizer\\";
constexpr const char* kLearnedCcsValue = "Learned CCs";
constexpr DWORD kLearnedCcsBytes = VstXSynth::kLearnedCcCount * sizeof(int32_t); // 512

} // namespace

int32_t VstXSynth::processEvents(VstEvents*) {
    std::lock_guard<std::mutex> lock(renderLock);
    return 1;
}

void VstXSynth::processReplacing(float**, float** outputs, int32_t frames) {
    std::lock_guard<std::mutex> lock(renderLock);
    if (!outputs || !outputs[0] || !outputs[1] || frames <= 0) return;
    engine->render(outputs, frames);
}

void VstXSynth::armMidiLearn(int32_t index) {
    learnArmedParam = index;
}

void VstXSynth::armMidiForget(int32_t index) {
    forgetArmedParam = index;
}

int32_t VstXSynth::saveLearnedCcs() {
    HKEY key = nullptr;
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, kLearnedCcsKey, 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) return result;
    // The table's raw bytes, stored under the string type as older versions did.
    result = RegSetValueExA(key, kLearnedCcsValue, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(learnedCcs), kLearnedCcsBytes);
    RegCloseKey(key);
    return result;
}

void VstXSynth::loadLearnedCcs() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kLearnedCcsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    BYTE data[kLearnedCcsBytes + 1]; // room for a terminator the string type may add
    DWORD size = sizeof data;
    // A shorter value would leave part of the table undefined: keep the table.
    if (RegQueryValueExA(key, kLearnedCcsValue, nullptr, nullptr, data, &size) == ERROR_SUCCESS &&
        size >= kLearnedCcsBytes)
        std::memcpy(learnedCcs, data, kLearnedCcsBytes);
    RegCloseKey(key);
}
