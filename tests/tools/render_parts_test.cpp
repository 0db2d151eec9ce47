// The renderer's file formats and its built-in phrase.
#include "tools/render/demo_phrase.h"
#include "tools/render/midi_file.h"
#include "tools/render/wav_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// The tests encode audio with encodeWav and read the bytes back with small little-endian readers,
// parse hand-built MIDI files with parseMidiFile, and walk the events of demoPhrase. WAV fields
// are checked at fixed offsets, so a chunk that grows or moves shifts the offsets after it. The
// MIDI inputs come from Smf, which appends to one byte vector in call order: the header first,
// then one chunk per track. Sizes are asserted before elements are indexed, so a short result ends
// the test instead of being read past its end.
uint32_t le32(const std::vector<uint8_t>& b, std::size_t at) {
    // The top byte is made unsigned before its shift because a byte promotes to int, and 128 or
    // more shifted by 24 would reach the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<uint8_t>& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at]), 4);
}

// A small writer for test files: chunks with big-endian lengths.
struct Smf {
    std::vector<uint8_t> bytes;
    void raw(std::initializer_list<int> values) {
        for (int v : values)
            bytes.push_back(static_cast<uint8_t>(v));
    }
    // Writes the low count bytes of value, highest first, and drops anything above them: be(480,
    // 2) appends 0x01 0xE0.
    void be(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void header(int format, int tracks, int division) {
        raw({'M', 'T', 'h', 'd'});
        be(6, 4);
        be(static_cast<uint32_t>(format), 2);
        be(static_cast<uint32_t>(tracks), 2);
        be(static_cast<uint32_t>(division), 2);
    }
    // The length is taken from the list, one byte per entry, so it is right by construction; a
    // case that needs a false length must write its chunk through raw.
    void track(std::initializer_list<int> events) {
        raw({'M', 'T', 'r', 'k'});
        be(static_cast<uint32_t>(events.size()), 4);
        raw(events);
    }
};

} // namespace

TEST(WavFile, Pcm16HeaderAndClippedSamples) {
    const std::vector<float> left = {0.0f, 1.0f, 2.0f, 0.5f,
                                     std::numeric_limits<float>::quiet_NaN()};
    const std::vector<float> right = {-1.0f, -2.0f, 0.25f, -0.5f, 1e-6f};
    const std::vector<uint8_t> b = encodeWav(left, right, 48000, WavFormat::Pcm16);
    ASSERT_EQ(b.size(), 44u + 5 * 4);
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1); // PCM
    EXPECT_EQ(le16(b, 22), 2); // channels
    EXPECT_EQ(le32(b, 24), 48000u);
    EXPECT_EQ(le32(b, 28), 48000u * 4);
    EXPECT_EQ(le16(b, 32), 4);  // bytes per frame
    EXPECT_EQ(le16(b, 34), 16); // bits
    EXPECT_EQ(tag(b, 36), "data");
    EXPECT_EQ(le32(b, 40), 20u);
    // Samples alternate left and right. Full scale is 32767 both ways, so -2.0 clips to -32767 and
    // -32768 does not appear; 0.25 gives 8191.75, rounded to 8192, and NaN becomes 0.
    const int16_t expected[] = {0, -32767, 32767, -32767, 32767, 8192, 16384, -16384, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<int16_t>(le16(b, 44 + 2 * static_cast<std::size_t>(i))), expected[i])
            << i;
}

TEST(WavFile, FloatKeepsEverySampleBitForBit) {
    const std::vector<float> left = {0.1f, -3.5f, 1e-30f};
    const std::vector<float> right = {-0.0f, 0.75f, 2.0f};
    const std::vector<uint8_t> b = encodeWav(left, right, 44100, WavFormat::Float32);
    // The format chunk is 18 bytes here, not 16, so it ends at 38. The fact chunk follows, then
    // the data tag at 50, its length at 54 and the samples from 58.
    EXPECT_EQ(le32(b, 16), 18u);
    EXPECT_EQ(le16(b, 20), 3); // IEEE float
    EXPECT_EQ(le16(b, 34), 32);
    EXPECT_EQ(tag(b, 38), "fact");
    EXPECT_EQ(le32(b, 46), 3u); // frames
    EXPECT_EQ(tag(b, 50), "data");
    ASSERT_EQ(le32(b, 54), 24u);
    ASSERT_EQ(b.size(), 58u + 24);
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    for (std::size_t i = 0; i < 3; ++i) {
        float l, r;
        std::memcpy(&l, &b[58 + 8 * i], 4);
        std::memcpy(&r, &b[62 + 8 * i], 4);
        // The bytes are compared because == would accept 0.0 in place of -0.0.
        EXPECT_EQ(std::memcmp(&l, &left[i], 4), 0) << i;
        EXPECT_EQ(std::memcmp(&r, &right[i], 4), 0) << i;
    }
}

// Two tracks: the tempo track slows to one beat a second and speeds back up
// after one beat; the note track uses running status and carries a text event
// and a system exclusive message that are skipped.
TEST(MidiFile, MergesTracksAndFollowsTempoChanges) {
    Smf f;
    f.header(1, 2, 96);
    f.track({0, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40,  // 1,000,000 us per quarter
             96, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, // 500,000 after one beat
             0, 0xFF, 0x2F, 0});
    f.track({0,  0xFF, 0x01, 2,    'h',  'i', // text
             0,  0x90, 60,   100,             // note on at 0 s
             96, 62,   90,                    // running status: 1 s
             0,  0xF0, 2,    0x7E, 0xF7,      // system exclusive
             48, 0x80, 60,   0,               // 1.25 s
             48, 0xC3, 5,                     // program change, one data byte: 1.5 s
             0,  0xFF, 0x2F, 0});
    std::vector<MidiFileEvent> events;
    std::string error;
    ASSERT_TRUE(parseMidiFile(f.bytes, events, error)) << error;
    // Only channel messages come out: the tempo, text, exclusive and end-of-track entries yield no
    // event.
    ASSERT_EQ(events.size(), 4u);
    // At 96 ticks a quarter, tick 96 falls at 1 s under the first tempo. The next 48 ticks run at
    // 500,000 us a quarter and add 0.25 s, and so do the last 48.
    const double seconds[] = {0.0, 1.0, 1.25, 1.5};
    const uint8_t status[] = {0x90, 0x90, 0x80, 0xC3};
    const uint8_t data1[] = {60, 62, 60, 5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(events[i].seconds, seconds[i]) << i;
        EXPECT_EQ(events[i].status, status[i]) << i;
        EXPECT_EQ(events[i].data1, data1[i]) << i;
    }
    EXPECT_EQ(events[1].data2, 90);
    // A message with one data byte leaves data2 at zero.
    EXPECT_EQ(events[3].data2, 0);
}

TEST(MidiFile, SmpteDivisionCountsFixedTicks) {
    Smf f;
    // The high byte is the negated frame rate as a signed byte: 0xE7 is -25.
    f.header(0, 1, (0xE7 << 8) | 40); // 25 frames per second, 40 ticks each: 1 ms per tick
    // Each delta byte carries seven bits, and a set top bit means another follows: 3 * 128 + 96 =
    // 480 ticks, or 0.48 s.
    f.track({0x83, 0x60, 0x90, 64, 1, 0, 0xFF, 0x2F, 0}); // delta 480 as two bytes
    std::vector<MidiFileEvent> events;
    std::string error;
    ASSERT_TRUE(parseMidiFile(f.bytes, events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0].seconds, 0.48, 1e-12);
}

// Each case must make the parser return false and leave a message; the wording is not checked, so
// it can change freely.
TEST(MidiFile, RejectsWhatItCannotRead) {
    struct Case {
        const char* what;
        Smf file;
    };
    std::vector<Case> cases;
    {
        Smf f;
        // Apart from its tag this is a well-formed header: length 6, format 0, one track, 96
        // ticks.
        f.raw({'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96});
        cases.push_back({"another format", f});
    }
    {
        Smf f;
        f.header(2, 1, 96);
        f.track({0, 0xFF, 0x2F, 0});
        cases.push_back({"format 2", f});
    }
    {
        Smf f;
        f.header(0, 2, 96);
        f.track({0, 0xFF, 0x2F, 0});
        cases.push_back({"missing track", f});
    }
    {
        Smf f;
        f.header(0, 1, 96);
        // The chunk declares 256 bytes but only two follow.
        f.raw({'M', 'T', 'r', 'k', 0, 0, 1, 0, 0, 0x90});
        cases.push_back({"track longer than the file", f});
    }
    {
        Smf f;
        f.header(0, 1, 96);
        // 60 stands where a status byte is due, and no earlier message gives a running status to
        // repeat.
        f.track({0, 60, 100, 0, 0xFF, 0x2F, 0});
        cases.push_back({"data without status", f});
    }
    {
        Smf f;
        f.header(0, 1, 96);
        // A note on takes two data bytes, and the track ends after the first.
        f.track({0, 0x90, 60});
        cases.push_back({"event cut short", f});
    }
    {
        Smf f;
        f.header(0, 1, 0);
        f.track({0, 0xFF, 0x2F, 0});
        cases.push_back({"zero division", f});
    }
    for (const Case& c : cases) {
        std::vector<MidiFileEvent> events;
        std::string error;
        EXPECT_FALSE(parseMidiFile(c.file.bytes, events, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// Every note the phrase starts it also ends, later, and the phrase stays short.
TEST(DemoPhrase, InTimeOrderWithNoHangingNote) {
    const std::vector<MidiFileEvent> events = demoPhrase();
    ASSERT_FALSE(events.empty());
    // Counts the open notes by number, whatever their channel, so a note started twice must be
    // ended twice.
    std::map<int, int> held;
    double last = 0.0;
    int notes = 0;
    for (const MidiFileEvent& e : events) {
        // Equal times are allowed, as in a chord.
        EXPECT_GE(e.seconds, last);
        last = e.seconds;
        const int kind = e.status & 0xF0;
        EXPECT_TRUE(kind == 0x80 || kind == 0x90 || kind == 0xB0) << int(e.status);
        EXPECT_LE(e.data1, 127);
        EXPECT_LE(e.data2, 127);
        if (kind == 0x90 && e.data2 > 0) {
            ++held[e.data1];
            ++notes;
        }
        // A note on with velocity zero is a note off in MIDI, so both forms close a note.
        if (kind == 0x80 || (kind == 0x90 && e.data2 == 0)) {
            EXPECT_GT(held[e.data1], 0) << "note off without a note on: " << int(e.data1);
            --held[e.data1];
        }
    }
    for (const auto& [note, count] : held)
        EXPECT_EQ(count, 0) << "note " << note << " hangs";
    EXPECT_GT(notes, 8);
    EXPECT_LT(last, 10.0);
}
