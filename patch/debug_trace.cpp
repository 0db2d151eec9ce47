/*
 * Expands a trace format into a fixed stack buffer, dropping what does not fit, then hands the
 * line to the debugger.
 */
#include "patch/debug_trace.h"

#include <windows.h>

void formatTraceLine(wchar_t* line, std::size_t size, const wchar_t* format,
                     std::initializer_list<const wchar_t*> texts) {
    std::size_t length = 0;
    // Keeps one place for the terminator; a size of 0 would wrap to a huge room.
    const std::size_t room = size - 1;
    auto put = [&](wchar_t c) {
        if (length < room) line[length++] = c;
    };
    const wchar_t* const* next = texts.begin();
    for (const wchar_t* f = format; *f != L'\0'; ++f) {
        if (f[0] == L'%' && f[1] == L's') {
            const wchar_t* text = next != texts.end() ? *next++ : nullptr;
            for (; text && *text != L'\0' && length < room; ++text)
                put(*text);
            ++f;
        } else if (f[0] == L'%' && f[1] == L'%') {
            put(L'%');
            ++f;
        } else {
            // A lone % or another pair such as %d is copied as it stands and takes no text.
            put(*f);
        }
    }
    line[length] = L'\0';
}

void debugTrace(const wchar_t* format, std::initializer_list<const wchar_t*> texts) {
    wchar_t line[kTraceLineSize];
    formatTraceLine(line, kTraceLineSize, format, texts);
    OutputDebugStringW(line);
}
