/*
 * Turns the bytes of a standard MIDI file into one list of channel messages timed in seconds.
 * readMidiFile loads the file and hands it to parseMidiFile, which checks the header, walks the
 * chunks and has parseTrack append each track's events, stamped with absolute ticks, to one shared
 * vector. Ticks become seconds only after all tracks are collected and sorted, because a tempo
 * change in one track governs the others too. A failure returns false up the chain with its reason
 * in error.
 */
#include "tools/render/midi_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

constexpr uint32_t kDefaultMicrosecondsPerQuarter = 500000; // 120 beats per minute

// The intermediate form between parsing and timing. A tempo change leaves the three message bytes
// at 0, and a channel message leaves tempo at 0.
struct TickEvent {
    uint64_t tick;
    int track;
    int order;    // position within its track, to keep equal ticks stable
    bool isTempo; // tempo changes carry microseconds per quarter in tempo
    uint32_t tempo;
    uint8_t status, data1, data2;
};

// A cursor over bytes[begin, end) that refuses to read past end, so a track cannot run into the
// next chunk. It keeps a reference, so the vector must outlive it, and end must not exceed the
// vector's size.
class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes, std::size_t begin, std::size_t end)
        : bytes(bytes), at(begin), end(end) {}
    bool done() const { return at >= end; }
    bool byte(uint8_t& value) {
        if (at >= end) return false;
        value = bytes[at++];
        return true;
    }
    bool peek(uint8_t& value) const {
        if (at >= end) return false;
        value = bytes[at];
        return true;
    }
    // Variable-length quantity: at most four bytes of seven bits each.
    bool varLength(uint32_t& value) {
        value = 0;
        // The high bit of a byte says that another follows. 0x81 0x48 gives 1, then (1 << 7) |
        // 0x48 = 200.
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(b)) return false;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        // A fourth byte that still announces another is refused, which keeps values at or below
        // 0x0FFFFFFF. The bytes read so far stay consumed.
        return false;
    }
    bool skip(uint32_t count) {
        // Compares with what is left rather than adding to at, so a huge count cannot wrap around.
        // at never passes end, so the subtraction holds.
        if (count > end - at) return false;
        at += count;
        return true;
    }
    std::size_t position() const { return at; }

private:
    const std::vector<uint8_t>& bytes;
    std::size_t at;
    std::size_t end;
};

// Does no range check: the caller must know that count bytes, at most four, exist at that offset.
// The bytes 01 E0 give 480.
uint32_t bigEndian(const std::vector<uint8_t>& b, std::size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | b[at + static_cast<std::size_t>(i)];
    return value;
}

bool cutShort(int track, std::string& error) {
    error = "track " + std::to_string(track) + " ends inside an event";
    return false;
}

// Appends one track's events to out, with tick as the running sum of the deltas. Events read
// before a failure remain in out, so the caller has to discard it then.
bool parseTrack(const std::vector<uint8_t>& bytes, std::size_t begin, std::size_t end, int track,
                std::vector<TickEvent>& out, std::string& error) {
    Reader r(bytes, begin, end);
    uint64_t tick = 0;
    uint8_t running = 0;
    int order = 0;
    while (!r.done()) {
        uint32_t delta;
        uint8_t status;
        // The status is only peeked at, since under running status this byte is already the first
        // data byte and must stay unread.
        if (!r.varLength(delta) || !r.peek(status)) return cutShort(track, error);
        tick += delta;
        if (status == 0xFF) { // meta event
            uint8_t type;
            uint32_t length;
            r.byte(status);
            if (!r.byte(type) || !r.varLength(length)) return cutShort(track, error);
            // Anything after this event inside the chunk is ignored; the caller goes on from the
            // chunk's declared length.
            if (type == 0x2F) return true; // end of track
            if (type == 0x51 && length == 3) {
                // The position is taken before skip has moved on, and skip proves that the three
                // bytes exist before bigEndian reads them. 07 A1 20 gives 500000 microseconds.
                const std::size_t at = r.position();
                if (!r.skip(3)) return cutShort(track, error);
                out.push_back({tick, track, order++, true, bigEndian(bytes, at, 3), 0, 0, 0});
            } else if (!r.skip(length)) {
                return cutShort(track, error);
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) { // system exclusive
            uint32_t length;
            r.byte(status);
            if (!r.varLength(length) || !r.skip(length)) return cutShort(track, error);
            // Running status does not carry across a system exclusive message, so the next event
            // has to bring its own status byte.
            running = 0;
            continue;
        }
        if (status & 0x80) {
            r.byte(status);
            running = status;
        } else if (running) {
            status = running; // running status: the byte read next is data
        } else {
            error = "data byte without a status in track " + std::to_string(track);
            return false;
        }
        // These messages have no length in front of them, so there is no way to step over one and
        // find the next event.
        if (status >= 0xF0) {
            error = "unexpected system message in track " + std::to_string(track);
            return false;
        }
        const int kind = status & 0xF0;
        const bool oneByte = kind == 0xC0 || kind == 0xD0;
        uint8_t d1 = 0, d2 = 0;
        // The second byte is read only for kinds that have one; reading it for a program change
        // would swallow the next delta time.
        if (!r.byte(d1) || (!oneByte && !r.byte(d2))) return cutShort(track, error);
        out.push_back({tick, track, order++, false, 0, status, static_cast<uint8_t>(d1 & 0x7F),
                       static_cast<uint8_t>(d2 & 0x7F)});
    }
    return true; // a missing end-of-track event is tolerated
}

} // namespace

// events is filled only after every track has parsed, so a failure leaves it empty rather than
// partly filled.
bool parseMidiFile(const std::vector<uint8_t>& bytes, std::vector<MidiFileEvent>& events,
                   std::string& error) {
    events.clear();
    // Fourteen bytes cover the tag, the length and three 16-bit fields, so the fixed offsets below
    // are in range.
    if (bytes.size() < 14 || bigEndian(bytes, 0, 4) != 0x4D546864) { // "MThd"
        error = "not a standard MIDI file";
        return false;
    }
    const uint32_t headerLength = bigEndian(bytes, 4, 4);
    const uint32_t format = bigEndian(bytes, 8, 2);
    const uint32_t trackCount = bigEndian(bytes, 10, 2);
    const uint32_t division = bigEndian(bytes, 12, 2);
    if (headerLength < 6 || format > 1 || division == 0) {
        error = format > 1 ? "format 2 files are not supported" : "bad MIDI file header";
        return false;
    }
    // Seconds per tick: from the tempo for quarter-note divisions, fixed for
    // SMPTE ones (frames per second times ticks per frame).
    const bool smpte = division & 0x8000;
    // The high byte holds the frame rate as a negative number. 0xE728 means 25 frames of 40 ticks,
    // so a tick lasts 1 / 1000 s.
    const double smpteSecondsPerTick =
        smpte ? 1.0 / (static_cast<double>(-static_cast<int8_t>(division >> 8)) * (division & 0xFF))
              : 0.0;
    if (smpte && !(smpteSecondsPerTick > 0.0)) {
        error = "bad SMPTE division";
        return false;
    }

    std::vector<TickEvent> all;
    std::size_t at = 8 + static_cast<std::size_t>(headerLength);
    // Only track chunks advance the count, so skipped chunks do not use up trackCount. Each pass
    // moves at by at least 8 bytes, which ends the loop even on empty chunks.
    for (uint32_t track = 0; track < trackCount;) {
        // A large headerLength can put at beyond the file; min then makes the remainder 0 instead
        // of letting the subtraction wrap.
        if (bytes.size() - std::min(at, bytes.size()) < 8) {
            error = "file ends before track " + std::to_string(track);
            return false;
        }
        const uint32_t id = bigEndian(bytes, at, 4);
        const uint32_t length = bigEndian(bytes, at + 4, 4);
        const std::size_t begin = at + 8;
        if (length > bytes.size() - begin) {
            error = "track " + std::to_string(track) + " is longer than the file";
            return false;
        }
        if (id == 0x4D54726B) { // "MTrk"; chunks of other kinds are skipped
            if (!parseTrack(bytes, begin, begin + length, static_cast<int>(track), all, error))
                return false;
            ++track;
        }
        at = begin + length;
    }

    // All tracks on one time line; at equal ticks a tempo change comes first.
    std::stable_sort(all.begin(), all.end(), [](const TickEvent& a, const TickEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.isTempo != b.isTempo) return a.isTempo;
        // Within a track the file's order must survive at equal ticks, or a note-off and the
        // note-on that follows it could change places.
        if (a.track != b.track) return a.track < b.track;
        return a.order < b.order;
    });
    double seconds = 0.0;
    uint64_t lastTick = 0;
    uint32_t tempo = kDefaultMicrosecondsPerQuarter;
    for (const TickEvent& e : all) {
        const double secondsPerTick = smpte ? smpteSecondsPerTick : tempo * 1e-6 / division;
        // The gap before an event is charged at the tempo in force until then, so tempo is updated
        // only afterwards. At 500000 and 480 ticks per quarter, 480 ticks add 0.5 s.
        seconds += static_cast<double>(e.tick - lastTick) * secondsPerTick;
        lastTick = e.tick;
        if (e.isTempo) {
            // A tempo of 0 would stop the clock for all later events, so the previous one stays in
            // force.
            if (e.tempo > 0) tempo = e.tempo;
            continue;
        }
        events.push_back({seconds, e.status, e.data1, e.data2});
    }
    return true;
}

bool readMidiFile(const std::string& path, std::vector<MidiFileEvent>& events, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (!parseMidiFile(bytes, events, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
