// The renderer's built-in phrase: a two-bar bass line at 120 beats per minute
// ending on a long note under a rising mod wheel, about five seconds.
#pragma once

#include "tools/render/midi_file.h"

#include <vector>

constexpr double kDemoTempo = 120.0;

std::vector<MidiFileEvent> demoPhrase();
