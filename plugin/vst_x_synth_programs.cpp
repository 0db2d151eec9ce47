// Programs and the state chunk. Until the factory program table exists, the
// one program known is "Default", whose settings are the parameter block's
// starting values; the other program numbers carry no settings yet.
#include "plugin/vst_x_synth.h"

#include "plugin/parameters.h"
#include "plugin/text_limit.h"

#include <cstring>

namespace {

constexpr std::size_t kEditorNameLimit = 96;
constexpr std::size_t kChunkNameOffset = 4;
constexpr std::size_t kChunkValuesOffset = kChunkNameOffset + kEditorNameLimit;    // 100
constexpr std::size_t kChunkTableOffset = kChunkValuesOffset + kNumParameters * 4; // 404
static_assert(kChunkTableOffset + VstXSynth::kLearnedCcCount * 4 == VstXSynth::kChunkSize);

const char* programName(int32_t index) {
    if (index < 0 || index >= VstXSynth::kNumPrograms) return nullptr;
    return index == 0 ? "Default" : "";
}

} // namespace

void VstXSynth::setProgram(int32_t program) {
    if (program < 0 || program >= kNumPrograms) return;
    curProgram = program;
    if (program == lastLoadedProgram) return;
    loadFactoryProgram(program);
    if (char* const name = editorProgramName()) copyProgramName(0, curProgram, name);
    invalidateEditor();
    lastLoadedProgram = curProgram;
}

void VstXSynth::getProgramName(char* name) {
    getProgramNameIndexed(0, curProgram, name);
}

bool VstXSynth::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    const char* const name = programName(index);
    if (!name) return false;
    copyTextWithLimit(text, name, kVstMaxProgNameLen);
    return true;
}

bool VstXSynth::copyProgramName(int32_t, int32_t index, char* text) {
    const char* const name = programName(index);
    if (!name) return false;
    std::strncpy(text, name, kEditorNameLimit);
    return true;
}

void VstXSynth::forgetLoadedProgram() {
    lastLoadedProgram = -1;
}

void VstXSynth::loadFactoryProgram(int32_t program) {
    if (program != 0) return;
    const ParameterBlock defaults;
    for (int32_t index = 0; index < kNumParameters; ++index)
        setParameterAndNotify(index, parameterValue(defaults, index));
}

int32_t VstXSynth::getChunk(void** data, bool) {
    std::memset(chunkBuffer, 0, kChunkSize);
    std::memcpy(chunkBuffer, &curProgram, sizeof curProgram);
    char* const name = reinterpret_cast<char*>(chunkBuffer + kChunkNameOffset);
    if (const char* const editorName = editorProgramName())
        std::strncpy(name, editorName, kEditorNameLimit);
    else
        copyProgramName(0, curProgram, name);
    for (int32_t index = 0; index < kNumParameters; ++index) {
        const float value = getParameter(index);
        std::memcpy(chunkBuffer + kChunkValuesOffset + index * 4, &value, sizeof value);
    }
    std::memcpy(chunkBuffer + kChunkTableOffset, learnedCcs, sizeof learnedCcs);
    *data = chunkBuffer;
    return kChunkSize;
}

int32_t VstXSynth::setChunk(void* data, int32_t byteSize, bool) {
    if (byteSize < kChunkSize) return -1;
    const uint8_t* const bytes = static_cast<const uint8_t*>(data);
    std::memcpy(&curProgram, bytes, sizeof curProgram);
    lastLoadedProgram = curProgram;
    if (char* const editorName = editorProgramName())
        std::memcpy(editorName, bytes + kChunkNameOffset, kEditorNameLimit);
    for (int32_t index = 0; index < kNumParameters; ++index) {
        float value;
        std::memcpy(&value, bytes + kChunkValuesOffset + index * 4, sizeof value);
        setParameter(index, value);
    }
    std::memcpy(learnedCcs, bytes + kChunkTableOffset, sizeof learnedCcs);
    return 0;
}
