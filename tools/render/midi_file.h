// Reading a standard MIDI file (format 0 or 1) into one time-ordered list of
// channel messages with their times in seconds, following the file's tempo
// changes. System exclusive and meta events other than tempo are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MidiFileEvent {
    double seconds; // from the start of the file
    uint8_t status; // channel message status byte (0x80..0xEF)
    uint8_t data1;
    uint8_t data2; // 0 for the one-byte messages (program change, channel pressure)
};

// The file's bytes into events; false with a reason in error for anything
// that is not a readable standard MIDI file.
bool parseMidiFile(const std::vector<uint8_t>& bytes, std::vector<MidiFileEvent>& events,
                   std::string& error);

bool readMidiFile(const std::string& path, std::vector<MidiFileEvent>& events, std::string& error);
