// Copying a text into a caller's buffer with a fixed limit, as VST hosts expect.
#pragma once

#include <cstddef>

// Copies at most limit characters of source into text, fills the rest of the
// first limit bytes with zeros and writes a zero at position limit: text must
// hold limit + 1 bytes.
void copyTextWithLimit(char* text, const char* source, std::size_t limit);
