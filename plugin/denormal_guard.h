// Flush-to-zero and denormals-are-zero for the audio thread's entry points.
// Subnormal floats cost a hundred cycles per operation on x86; a smoother
// settling on zero passes through them. The guard sets both modes of the SSE
// control register for its scope and puts the host's register back after it,
// so the host's own arithmetic is untouched. Elsewhere it does nothing.
#pragma once

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define CORVEL_HAS_MXCSR 1
#endif

class DenormalGuard {
public:
#ifdef CORVEL_HAS_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000u;
    static constexpr unsigned kDenormalsAreZero = 0x0040u;

    DenormalGuard() : saved(_mm_getcsr()) {
        _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero);
    }
    ~DenormalGuard() {
        _mm_setcsr(saved);
    }

private:
    unsigned saved;
#else
    DenormalGuard() = default;
#endif

public:
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;
};
