// Command-line host: plays the built-in phrase or a standard MIDI file through
// one program of the plug-in and writes the result as a WAV file. It loads the
// DLL exactly as a music host does.
#include "host/plugin_host.h"
#include "tools/render/demo_phrase.h"
#include "tools/render/midi_file.h"
#include "tools/render/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMaxBlock = 4096; // the plug-in's crossfade holds at most this many frames

struct Options {
    std::string plugin = PluginHost::defaultPluginPath();
    std::string midi;
    std::string out = "corvel-demo.wav";
    int32_t program = 0;
    int32_t rate = 44100;
    int32_t block = 512;
    double tail = 1.5; // seconds after the last event
    WavFormat format = WavFormat::Pcm16;
};

// The defaults and the program range are written out here as well as in Options and parse, so they
// have to change together; only the block limit is taken from its constant.
void usage(FILE* to) {
    std::fprintf(to,
                 "usage: corvel_render [options]\n"
                 "  --midi FILE     play a standard MIDI file (default: the built-in phrase)\n"
                 "  --program N     factory program 0..228 (default 0)\n"
                 "  --rate HZ       sample rate (default 44100)\n"
                 "  --block N       frames per block, 1..%d (default 512)\n"
                 "  --tail SECONDS  render on after the last event (default 1.5)\n"
                 "  --float         write 32-bit float samples (default 16-bit)\n"
                 "  --out FILE      the WAV file to write (default corvel-demo.wav)\n"
                 "  --plugin DLL    the plug-in (default: RM-4 Corvel.dll next to this program)\n",
                 kMaxBlock);
}

// Accepts text only if strtol consumes all of it: "12x" leaves end on the x and fails, and empty
// text is refused separately because end would already be at the terminator. A number too large
// for long saturates and then fails the range check. On failure value keeps what it held.
bool number(const char* text, long low, long high, int32_t& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!*text || *end || parsed < low || parsed > high) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// Answers 0 to go on, 1 for a usage error, -1 after --help.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Covers both a missing and an unacceptable value with one message. Callers still test
        // value themselves, because their argument is evaluated before this runs.
        auto needs = [&](bool ok) {
            if (!value || !ok) std::fprintf(stderr, "bad or missing value for %s\n", arg.c_str());
            return value && ok;
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return -1;
        } else if (arg == "--float") {
            // Takes no value, so it skips the extra step at the end of the loop that would swallow
            // the next option.
            o.format = WavFormat::Float32;
            continue;
        } else if (arg == "--midi") {
            if (!needs(true)) return 1;
            o.midi = value;
        } else if (arg == "--out") {
            if (!needs(true)) return 1;
            o.out = value;
        } else if (arg == "--plugin") {
            if (!needs(true)) return 1;
            o.plugin = value;
        } else if (arg == "--program") {
            if (!needs(value && number(value, 0, 228, o.program))) return 1;
        } else if (arg == "--rate") {
            if (!needs(value && number(value, 8000, 384000, o.rate))) return 1;
        } else if (arg == "--block") {
            if (!needs(value && number(value, 1, kMaxBlock, o.block))) return 1;
        } else if (arg == "--tail") {
            char* end = nullptr;
            // Testing value first keeps end from being read while it is still null. A tail of
            // "nan" is refused too, as it fails both comparisons.
            o.tail = value ? std::strtod(value, &end) : -1.0;
            if (!needs(value && !*end && o.tail >= 0.0 && o.tail <= 60.0)) return 1;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            usage(stderr);
            return 1;
        }
        ++i;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    // Help exits with 0 and a usage error with 2, which leaves 1 for failures while loading,
    // rendering or writing.
    if (const int parsed = parse(argc, argv, o)) return parsed < 0 ? 0 : 2;

    std::vector<MidiFileEvent> events;
    double tempo = kDemoTempo;
    if (o.midi.empty()) {
        events = demoPhrase();
    } else {
        std::string error;
        if (!readMidiFile(o.midi, events, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        tempo = 120.0; // the host's transport; the file's own tempo already timed the events
    }

    PluginHost host(o.plugin);
    // The block size given here is the largest that process is asked for later; only the last
    // block may be shorter. An empty error text is reported as a plug-in that gave no instance.
    if (!host.start(static_cast<float>(o.rate), o.block)) {
        std::fprintf(stderr, "cannot start the plug-in: %s\n",
                     host.error().empty() ? "it returned no instance" : host.error().c_str());
        return 1;
    }
    host.dispatch(effSetProgram, 0, o.program);
    // Read now because the host is closed before the summary prints it; the zeroed buffer prints
    // as an empty name if nothing is written to it.
    char name[64] = {};
    host.dispatch(effGetProgramName, 0, 0, name);

    // The last element is taken as the latest event, so events must be sorted by time. Without
    // events only the tail is rendered: 1.5 s at 44100 Hz is 66150 frames, that is 129 blocks of
    // 512 and a last one of 102.
    const double end = (events.empty() ? 0.0 : events.back().seconds) + o.tail;
    const int64_t totalFrames = static_cast<int64_t>(std::ceil(end * o.rate));
    std::vector<float> left, right, blockLeft, blockRight;
    left.reserve(static_cast<std::size_t>(totalFrames));
    right.reserve(static_cast<std::size_t>(totalFrames));

    // The transport plays from the start, so tempo-synchronised settings follow it.
    VstTimeInfo time{};
    time.sampleRate = o.rate;
    time.tempo = tempo;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;

    std::size_t next = 0;
    // Positions are 64-bit because at 384000 Hz a 32-bit frame count would overflow after about 93
    // minutes.
    for (int64_t position = 0; position < totalFrames; position += o.block) {
        const int32_t frames =
            static_cast<int32_t>(std::min<int64_t>(o.block, totalFrames - position));
        std::vector<PluginHost::Midi> midi;
        for (; next < events.size(); ++next) {
            // Each time is rounded to a whole frame and sent as an offset into this block. At
            // 44100 Hz an event at 0.5 s is frame 22050, so with blocks of 512 it goes out in the
            // block at 22016 with offset 34. The first event past the block ends the loop and next
            // stays on it for the following round.
            const int64_t frame = static_cast<int64_t>(std::llround(events[next].seconds * o.rate));
            if (frame >= position + frames) break;
            midi.push_back({static_cast<int32_t>(std::max<int64_t>(0, frame - position)),
                            events[next].status, events[next].data1, events[next].data2});
        }
        // Sent ahead of process, so that the events belong to the block about to be rendered.
        if (!midi.empty()) host.sendMidi(midi);
        time.samplePos = static_cast<double>(position);
        // Quarter notes since the start: at 120 beats per minute, frame 22050 at 44100 Hz is 0.5 s
        // and gives 1.0. Computed from position each time, so no rounding error builds up over
        // blocks.
        time.ppqPos = static_cast<double>(position) / o.rate * tempo / 60.0;
        host.timeInfo = time;
        host.process(frames, blockLeft, blockRight);
        left.insert(left.end(), blockLeft.begin(), blockLeft.end());
        right.insert(right.end(), blockRight.begin(), blockRight.end());
    }
    // Processing is switched off before the instance is closed. The audio is already in left and
    // right, so writing the file needs no plug-in.
    host.dispatch(effMainsChanged, 0, 0);
    host.close();

    if (!writeWav(o.out, left, right, o.rate, o.format)) {
        std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
        return 1;
    }
    float peak = 0.0f;
    // Taken from the rendered floats and not from the file, so a peak above 1.0 shows up here even
    // when 16-bit output is chosen.
    for (std::size_t i = 0; i < left.size(); ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    std::printf("%s: program %d \"%s\", %zu events, %.2f s at %d Hz in blocks of %d, peak %.3f\n",
                o.out.c_str(), o.program, name, events.size(),
                static_cast<double>(left.size()) / o.rate, o.rate, o.block,
                static_cast<double>(peak));
    return 0;
}
