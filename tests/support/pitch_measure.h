// Pitch of a rendered tone, for tests that check a frequency to the cent.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// Fundamental frequency from the upward zero crossings after skip, each
// interpolated between its two samples; 0 with fewer than two crossings.
inline double measuredFrequency(const std::vector<float>& signal, double rate, size_t skip) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t n = skip + 1; n < signal.size(); ++n) {
        if (signal[n - 1] < 0.0f && signal[n] >= 0.0f) {
            const double at = n - 1 + signal[n - 1] / (double(signal[n - 1]) - signal[n]);
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

inline double cents(double measured, double expected) {
    return 1200.0 * std::log2(measured / expected);
}
