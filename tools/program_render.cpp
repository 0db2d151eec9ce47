/*
 * Renders a program by filling a ParameterBlock, building a SynthEngine on it and calling the
 * engine block by block over a lead-in plus the take. Notes are queued just before the block they
 * fall in. The lead-in is cut off at the end, so sample 0 of a Take is frame 0 of the events. The
 * choice of phrase keys is a separate lookup that shares no state with the rendering.
 */
#include "tools/program_render.h"

#include "engine/display_block.h"
#include "engine/synth_engine.h"
#include "params/parameter_block.h"
#include "params/parameters.h"
#include "programs/factory_program_table.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kSettle = kRenderRate / 5;
constexpr float kPitchReference = 440.0f;

} // namespace

Take playProgram(int32_t program, const std::vector<NoteEvent>& events, int32_t frames) {
    auto block = std::make_unique<ParameterBlock>();
    DisplayBlock display;
    block->a4_frequency = kPitchReference;
    block->sample_rate = kRenderRate;
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(program); ++i) {
        const ProgramSetting s = FactoryProgramTable::setting(program, i);
        applyParameterValue(*block, s.index, s.value);
    }
    auto engine = std::make_unique<SynthEngine>(block.get(), &display);

    Take take;
    take.left.assign(static_cast<size_t>(kSettle + frames), 0.0f);
    take.right.assign(take.left.size(), 0.0f);
    size_t next = 0;
    for (int32_t start = 0; start < kSettle + frames; start += kBlock) {
        const int32_t count = std::min(kBlock, kSettle + frames - start);
        // Events must be in ascending frame order, since next only moves forward. Offsets count
        // from the block's start: frame 0 is sample 8820, which falls in the block at 8704, offset
        // 116. Events at or beyond frames are not queued.
        while (next < events.size() && kSettle + events[next].frame < start + count) {
            const NoteEvent& e = events[next++];
            engine->queueNote(kSettle + e.frame - start, e.note, e.velocity);
        }
        float* outputs[2] = {take.left.data() + start, take.right.data() + start};
        engine->render(outputs, count);
    }
    take.left.erase(take.left.begin(), take.left.begin() + kSettle);
    take.right.erase(take.right.begin(), take.right.begin() + kSettle);
    return take;
}

std::vector<int32_t> bankRegister(int32_t program) {
    const bool bass = (program >= 1 && program <= 28) || (program >= 67 && program <= 116) ||
                      (program >= 179 && program <= 198);
    if (bass) return {48, 55, 51, 53, 43, 48};
    return {60, 67, 64, 72, 69, 65};
}
