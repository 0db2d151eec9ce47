/*
 * Splits the editor's requests between two sources. Parameters, edit gestures, MIDI learning, the
 * current program and chunks go to the synth instance, while program counts, names and menu banks
 * come from the factory table and do not touch the instance.
 */
#include "instrument/synth_editor_host.h"

#include "plugin/vst_x_synth.h"
#include "programs/factory_program_table.h"

void SynthEditorHost::setParameterAutomated(int32_t index, float value) {
    synth.setParameterAutomated(index, value);
}

float SynthEditorHost::getParameter(int32_t index) {
    return synth.getParameter(index);
}

void SynthEditorHost::beginEdit(int32_t index) {
    synth.beginEdit(index);
}

void SynthEditorHost::endEdit(int32_t index) {
    synth.endEdit(index);
}

void SynthEditorHost::armMidiLearn(int32_t index) {
    synth.armMidiLearn(index);
}

void SynthEditorHost::armMidiForget(int32_t index) {
    synth.armMidiForget(index);
}

int32_t SynthEditorHost::getProgram() {
    return synth.getProgram();
}

void SynthEditorHost::setProgram(int32_t program) {
    synth.setProgram(program);
}

void SynthEditorHost::forgetLoadedProgram() {
    synth.forgetLoadedProgram();
}

int32_t SynthEditorHost::programCount() {
    return FactoryProgramTable::kSize;
}

const char* SynthEditorHost::programName(int32_t program) {
    return FactoryProgramTable::name(program);
}

const char* SynthEditorHost::programShortName(int32_t program) {
    return FactoryProgramTable::shortName(program);
}

int32_t SynthEditorHost::programBankCount() {
    return static_cast<int32_t>(FactoryProgramTable::banks().size());
}

ProgramMenuBank SynthEditorHost::programBank(int32_t bank) {
    // The index is used as given, so it must lie in 0 .. programBankCount() - 1; the cast would
    // turn -1 into a huge index.
    const FactoryBank& b = FactoryProgramTable::banks()[static_cast<std::size_t>(bank)];
    return {b.caption, b.first, b.count};
}

// A state of the whole sound, not a preset of one program.
int32_t SynthEditorHost::getChunk(void** data) {
    return synth.getChunk(data, false);
}

int32_t SynthEditorHost::setChunk(void* data, int32_t byteSize) {
    // The same false as in getChunk, so a state taken there is read back as the same kind.
    return synth.setChunk(data, byteSize, false);
}
