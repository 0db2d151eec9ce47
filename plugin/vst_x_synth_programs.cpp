// Programs and the state chunk: selecting a factory program, handing out its
// name, and storing and restoring the instance's state as one 916-byte record.
#include "plugin/vst_x_synth.h"

#include "params/text_limit.h"
#include "plugin/state_chunk.h"
#include "programs/factory_program_table.h"

#include <algorithm>
#include <cstring>

static_assert(VstXSynth::kChunkSize == kStateChunkSize);
static_assert(VstXSynth::kNumPrograms == FactoryProgramTable::kSize);
static_assert(VstXSynth::kProgramNameBoxSize == kStateChunkNameSize);
static_assert(VstXSynth::kLearnedCcCount == kLearnedCcCount);

namespace {

constexpr std::size_t kNameBoxSize = VstXSynth::kProgramNameBoxSize;

// A name into a 96-byte field: at most 96 characters, the rest zero-filled,
// nothing written beyond the field.
void copyIntoNameField(char* field, const char* name) {
    std::strncpy(field, name, kNameBoxSize);
}

// A stored name into the box that the editor shows: at most 95 characters, so
// that the box always ends in a terminator however full the stored field was.
void copyIntoNameBox(char* box, const char* field) {
    const std::size_t length = std::min(strnlen(field, kNameBoxSize), kNameBoxSize - 1);
    std::memcpy(box, field, length);
    std::memset(box + length, 0, kNameBoxSize - length);
}

} // namespace

char* VstXSynth::programNameBox() {
    char* const editorName = editorProgramName();
    return editorName ? editorName : ownProgramName;
}

// Host or user-interface thread.
void VstXSynth::setProgram(int32_t program) {
    if (!FactoryProgramTable::contains(program)) return;
    curProgram = program;
    // A restored chunk or the program already loaded keeps the sound as it is.
    if (program == lastLoadedProgram) return;
    loadFactoryProgram(program);
    copyProgramName(0, curProgram, programNameBox());
    invalidateEditor();
    lastLoadedProgram = curProgram;
}

// Host thread.
void VstXSynth::getProgramName(char* name) {
    getProgramNameIndexed(0, curProgram, name);
}

// Host thread: the name cut at the host's 24 characters.
bool VstXSynth::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    const char* const name = FactoryProgramTable::name(index);
    if (!name) return false;
    copyTextWithLimit(text, name, kVstMaxProgNameLen);
    return true;
}

// User-interface thread: the whole name, for the editor's 96-byte box.
bool VstXSynth::copyProgramName(int32_t, int32_t index, char* text) {
    const char* const name = FactoryProgramTable::name(index);
    if (!name) return false;
    copyIntoNameField(text, name);
    return true;
}

// User-interface thread.
void VstXSynth::forgetLoadedProgram() {
    lastLoadedProgram = -1;
}

// Host or user-interface thread: each setting as a change from outside, so the
// editor and the host's automation follow; nothing else of the voice changes.
// The settings reach the audio thread as one set (see applySettingsWhole).
void VstXSynth::loadFactoryProgram(int32_t program) {
    core.openSettings();
    for (int32_t position = 0; position < FactoryProgramTable::settingCount(program); ++position) {
        const ProgramSetting setting = FactoryProgramTable::setting(program, position);
        setParameterAndNotify(setting.index, setting.value);
    }
    closeSettingsSet();
}

// Host or user-interface thread: publishes the set. The audio thread applies
// it at its next block; while no block is rendering the set is applied here
// and now, under the render lock, which is only tried: the host may hold a
// lock of its own that the audio thread waits for inside a block.
void VstXSynth::closeSettingsSet() {
    core.closeSettings();
    if (!renderLock.try_lock()) return;
    core.applyPublishedSettings();
    renderLock.unlock();
}

// Host or user-interface thread; reads the values while audio may run.
int32_t VstXSynth::getChunk(void** data, bool) {
    StateChunk chunk{};
    chunk.program = curProgram;
    copyIntoNameField(chunk.programName, programNameBox());
    core.storeValues(chunk);
    writeStateChunk(chunk, chunkBuffer);
    *data = chunkBuffer;
    return kChunkSize;
}

// Host or user-interface thread. Only the first 916 bytes are read; the stored
// program number is taken as it is, and no factory program is loaded.
int32_t VstXSynth::setChunk(void* data, int32_t byteSize, bool) {
    if (!data || byteSize < kChunkSize) return -1;
    const StateChunk chunk = readStateChunk(data);
    curProgram = chunk.program;
    lastLoadedProgram = chunk.program;
    copyIntoNameBox(programNameBox(), chunk.programName);
    // The editor's controls follow; the host, which gave the state, is not
    // told. The audio thread sees the values as one set.
    core.openSettings();
    for (int32_t index = 0; index < kStateChunkParameters; ++index)
        setParameter(index, chunk.parameters[index]);
    closeSettingsSet();
    core.restoreLearnedCcs(chunk.learnedCcs);
    return 0;
}
