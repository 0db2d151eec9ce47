// One line of the patch reader's trace, sent to the debugger output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Wide characters of one trace line, the terminator included.
constexpr int32_t kTraceLineSize = 800;

// Formats into line (size wide characters, at least 1): each "%s" of format is
// replaced by the next text of texts ("%%" gives one "%"), and the line is cut
// to size - 1 characters. Missing texts read as empty.
void formatTraceLine(wchar_t* line, std::size_t size, const wchar_t* format,
                     std::initializer_list<const wchar_t*> texts);

// Any thread: formats one line of at most 799 characters and hands it to
// OutputDebugStringW.
void debugTrace(const wchar_t* format, std::initializer_list<const wchar_t*> texts);
