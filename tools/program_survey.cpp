// Renders every factory program through the engine at 44,100 Hz and writes a
// summary table of what it sounds like by the numbers: peak and RMS level,
// spectral centroid, attack and decay. Sound design by measurement.
//
//   build/native/tools/program_survey > tools/program_survey.md
//
// Each program plays two takes on a fresh engine: a reference note (key 60,
// velocity 100, held 2 s) on which the centroid, attack and decay are measured
// so that all banks compare on the same key, and a short phrase in the register
// of its bank for the levels.
#include "engine/display_block.h"
#include "engine/synth_engine.h"
#include "plugin/parameter_block.h"
#include "plugin/parameters.h"
#include "programs/factory_program_table.h"
#include "tools/sound_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 512;

struct NoteEvent {
    int32_t frame; // from the start of the take
    int32_t note;
    int32_t velocity; // 0 releases
};

struct Take {
    std::vector<float> left, right;
};

// Plays events through a fresh engine loaded with program, after a settling
// pause in which the smoothed parameters reach the program's values.
Take play(int32_t program, const std::vector<NoteEvent>& events, int32_t frames) {
    auto block = std::make_unique<ParameterBlock>();
    DisplayBlock display;
    block->a4_frequency = 440.0f;
    block->sample_rate = kRate;
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(program); ++i) {
        const ProgramSetting s = FactoryProgramTable::setting(program, i);
        applyParameterValue(*block, s.index, s.value);
    }
    auto engine = std::make_unique<SynthEngine>(block.get(), &display);

    constexpr int32_t kSettle = kRate / 5;
    Take take;
    take.left.assign(static_cast<size_t>(kSettle + frames), 0.0f);
    take.right.assign(take.left.size(), 0.0f);
    size_t next = 0;
    for (int32_t start = 0; start < kSettle + frames; start += kBlock) {
        const int32_t count = std::min(kBlock, kSettle + frames - start);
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

// The keys a bank is played in: basses low, leads and effects in the middle.
std::vector<int32_t> phraseKeys(int32_t program) {
    const bool bass = (program >= 1 && program <= 28) || (program >= 67 && program <= 116) ||
                      (program >= 179 && program <= 198);
    if (bass) return {48, 55, 51, 53, 43, 48};
    return {60, 67, 64, 72, 69, 65};
}

std::vector<NoteEvent> phrase(int32_t program, int32_t& frames) {
    constexpr int32_t kNote = kRate * 3 / 10;
    constexpr int32_t kGap = kRate / 20;
    std::vector<NoteEvent> events;
    int32_t t = 0;
    for (int32_t key : phraseKeys(program)) {
        events.push_back({t, key, 100});
        events.push_back({t + kNote, key, 0});
        t += kNote + kGap;
    }
    frames = t + kRate; // room for the last release
    return events;
}

const char* bankOf(int32_t program) {
    for (const FactoryBank& bank : FactoryProgramTable::banks())
        if (program >= bank.first && program < bank.first + bank.count) return bank.prefix;
    return "Default";
}

std::string seconds(double s) {
    if (s < 0.0) return "held";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

struct Row {
    int32_t program;
    SoundFigures reference;
    double phrasePeak, phraseRms;
    bool finite;
};

// A take as a 16-bit stereo WAV file, for listening.
bool writeWav(const char* path, const Take& take) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const uint32_t frames = static_cast<uint32_t>(take.left.size());
    const uint32_t dataBytes = frames * 4;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        for (float x : {take.left[i], take.right[i]}) {
            const float clipped = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
            u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767.0f))));
        }
    }
    return std::fclose(file) == 0;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace

int main(int argc, char** argv) {
    constexpr int32_t kHold = 2 * kRate;
    // program_survey N file.wav: write program N's reference note and phrase instead.
    if (argc == 3) {
        const int32_t p = std::atoi(argv[1]);
        if (!FactoryProgramTable::contains(p)) return 1;
        Take take = play(p, {{0, 60, 100}, {kHold, 60, 0}}, kHold + kRate);
        int32_t frames = 0;
        const std::vector<NoteEvent> events = phrase(p, frames);
        const Take phraseTake = play(p, events, frames);
        take.left.insert(take.left.end(), phraseTake.left.begin(), phraseTake.left.end());
        take.right.insert(take.right.end(), phraseTake.right.begin(), phraseTake.right.end());
        return writeWav(argv[2], take) ? 0 : 1;
    }
    std::vector<Row> rows;
    for (int32_t p = 0; p < FactoryProgramTable::kSize; ++p) {
        const Take reference = play(p, {{0, 60, 100}, {kHold, 60, 0}}, kHold + kRate);
        int32_t frames = 0;
        const std::vector<NoteEvent> events = phrase(p, frames);
        const Take phraseTake = play(p, events, frames);
        Row row{p, measureNote(reference.left, reference.right, kRate, kHold), 0.0, 0.0, true};
        const LevelFigures level = measureLevel(phraseTake.left, phraseTake.right);
        row.phrasePeak = level.peak;
        row.phraseRms = level.rms;
        row.finite = level.finite && row.reference.finite;
        rows.push_back(row);
        std::fprintf(stderr, "%3d %s\n", p, FactoryProgramTable::name(p));
    }

    std::printf("<!-- Generated by tools/program_survey.cpp; do not edit.\n"
                "     Regenerate: build/native/tools/program_survey > tools/program_survey.md -->\n"
                "# Factory programs by measurement\n\n"
                "Reference note: key 60, velocity 100, held 2 s, rendered at 44,100 Hz. "
                "Peak and RMS of the phrase in the bank's register (dBFS, both channels); "
                "centroid of the held reference note (Hz); attack to 90 %% of the loudest "
                "10 ms window; decay from there to -20 dB while the key is held (\"held\" "
                "when it sustains above that).\n\n"
                "| # | Program | Peak dB | RMS dB | Centroid Hz | Attack s | Decay s |\n"
                "|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        std::printf("| %d | %s | %.1f | %.1f | %.0f | %s | %s |%s\n", row.program,
                    FactoryProgramTable::name(row.program), decibels(row.phrasePeak),
                    decibels(row.phraseRms), row.reference.centroid,
                    seconds(row.reference.attack).c_str(), seconds(row.reference.decay).c_str(),
                    row.finite ? "" : " NOT FINITE");
    }

    std::printf("\n## Bank medians\n\n"
                "| Bank | Programs | Peak dB | RMS dB | Centroid Hz | Attack s | Held |\n"
                "|---|---|---|---|---|---|---|\n");
    const char* banks[] = {"Bass",      "Bright Lead", "Electro Bass", "FX",
                           "Perc Lead", "Soft Lead",   "Synthwave"};
    for (const char* bank : banks) {
        std::vector<double> peak, rms, centroid, attack;
        int held = 0, count = 0;
        for (const Row& row : rows) {
            if (std::string(bankOf(row.program)) != bank) continue;
            ++count;
            peak.push_back(decibels(row.phrasePeak));
            rms.push_back(decibels(row.phraseRms));
            centroid.push_back(row.reference.centroid);
            attack.push_back(row.reference.attack);
            if (row.reference.decay < 0.0) ++held;
        }
        std::printf("| %s | %d | %.1f | %.1f | %.0f | %.3f | %d |\n", bank, count, median(peak),
                    median(rms), median(centroid), median(attack), held);
    }
    return 0;
}
