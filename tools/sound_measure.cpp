/*
 * Reduces a rendered stereo take to a few figures. measureLevel gives peak and RMS; measureNote
 * applies it to the held part of a note, then derives loudness, attack and decay from a 10 ms
 * envelope, and brightness and its movement from overlapping FFT windows. Non-finite samples are
 * kept out of the sums, so the remaining figures stay usable while the finite flag reports them.
 */
#include "tools/sound_measure.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// Bins lie rate / 4096 apart, about 10.8 Hz at 44100 Hz.
constexpr int32_t kFftSize = 4096;
constexpr double kPi = 3.14159265358979323846;

} // namespace

double decibels(double level) {
    // The floor keeps silence finite: a level of 0 gives -240 dB.
    return 20.0 * std::log10(std::max(level, 1e-12));
}

// right must be at least as long as left. A non-finite sample clears finite and adds nothing to
// the sum, yet still counts in the divisor of rms.
LevelFigures measureLevel(const std::vector<float>& left, const std::vector<float>& right) {
    LevelFigures figures;
    double sum = 0.0;
    for (size_t i = 0; i < left.size(); ++i) {
        for (float x : {left[i], right[i]}) {
            if (!std::isfinite(x)) {
                figures.finite = false;
                continue;
            }
            figures.peak = std::max(figures.peak, static_cast<double>(std::fabs(x)));
            sum += static_cast<double>(x) * x;
        }
    }
    if (!left.empty()) figures.rms = std::sqrt(sum / (2.0 * static_cast<double>(left.size())));
    return figures;
}

// held must not be negative, right must reach as far as held, and rate must be at least 100: below
// that the envelope window has no frames and its loop would not advance.
SoundFigures measureNote(const std::vector<float>& left, const std::vector<float>& right,
                         int32_t rate, int32_t held) {
    SoundFigures figures;
    held = std::min<int32_t>(held, static_cast<int32_t>(left.size()));
    const std::vector<float> heldLeft(left.begin(), left.begin() + held);
    const std::vector<float> heldRight(right.begin(), right.begin() + held);
    const LevelFigures level = measureLevel(heldLeft, heldRight);
    figures.peak = level.peak;
    figures.rms = level.rms;
    figures.finite = level.finite;

    // Envelope: RMS of 10 ms windows of both channels while held.
    const int32_t window = rate / 100;
    std::vector<double> envelope;
    // Only whole windows count; a remainder shorter than 10 ms is left out.
    for (int32_t start = 0; start + window <= held; start += window) {
        double sum = 0.0;
        for (int32_t i = start; i < start + window; ++i) {
            for (float x : {left[i], right[i]})
                sum += std::isfinite(x) ? static_cast<double>(x) * x : 0.0;
        }
        envelope.push_back(std::sqrt(sum / (2.0 * window)));
    }
    constexpr size_t kLoudWindows = 30; // 300 ms
    // The 300 ms span slides one window at a time. Squares are averaged because RMS values of
    // equally long windows combine through their power. A note held for less than 300 ms keeps
    // loudness 0.
    for (size_t start = 0; start + kLoudWindows <= envelope.size(); ++start) {
        double power = 0.0;
        for (size_t k = start; k < start + kLoudWindows; ++k)
            power += envelope[k] * envelope[k];
        figures.loudness = std::max(figures.loudness, std::sqrt(power / kLoudWindows));
    }
    if (!envelope.empty()) {
        const auto loudest = std::max_element(envelope.begin(), envelope.end());
        size_t attackEnd = 0;
        // Stops at the loudest window at the latest, so it needs no bounds check; in silence the
        // comparison 0 < 0 ends it at once.
        while (envelope[attackEnd] < 0.9 * *loudest)
            ++attackEnd;
        figures.attack = static_cast<double>(attackEnd) * window / rate;
        // The search starts at the loudest window, so a dip before it is not taken for the decay,
        // but the time counts from attackEnd. With attackEnd 2 and the fall at window 52, attack
        // is 0.02 s and decay 0.5 s.
        for (size_t k = static_cast<size_t>(loudest - envelope.begin()); k < envelope.size(); ++k) {
            if (envelope[k] < 0.1 * *loudest) {
                figures.decay = static_cast<double>(k - attackEnd) * window / rate;
                break;
            }
        }
    }

    // Centroid of the mean magnitude spectrum of Hann windows over the held part.
    kiss_fftr_cfg fft = kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr);
    std::vector<kiss_fft_scalar> frame(kFftSize);
    std::vector<kiss_fft_cpx> bins(kFftSize / 2 + 1);
    std::vector<double> magnitude(kFftSize / 2 + 1, 0.0);
    std::vector<double> windowCentroids, windowLevels;
    // Windows overlap by half. A note held for fewer than 4096 frames gets none, which leaves
    // centroid and motion at 0.
    for (int32_t start = 0; start + kFftSize <= held; start += kFftSize / 2) {
        for (int32_t i = 0; i < kFftSize; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * i / kFftSize);
            const double m = 0.5 * (static_cast<double>(left[start + i]) + right[start + i]);
            // One NaN would spread through the transform into all bins, so it is replaced by 0
            // here.
            frame[i] = static_cast<kiss_fft_scalar>(std::isfinite(m) ? m * hann : 0.0);
        }
        kiss_fftr(fft, frame.data(), bins.data());
        double windowWeighted = 0.0, windowTotal = 0.0;
        for (size_t k = 0; k < bins.size(); ++k) {
            const double m = std::abs(std::complex<double>(bins[k].r, bins[k].i));
            magnitude[k] += m;
            // Bin 0 is the constant offset; it would add to the total without adding frequency and
            // so pull the centroid down.
            if (k > 0) {
                windowWeighted += static_cast<double>(k) * rate / kFftSize * m;
                windowTotal += m;
            }
        }
        // Windows more than 40 dB under the loudest say nothing of the timbre.
        windowCentroids.push_back(windowTotal > 0.0 ? windowWeighted / windowTotal : 0.0);
        windowLevels.push_back(windowTotal);
    }
    const double loudestWindow =
        windowLevels.empty() ? 0.0 : *std::max_element(windowLevels.begin(), windowLevels.end());
    std::vector<double> octaves;
    for (size_t w = 0; w < windowCentroids.size(); ++w) {
        // The test for a positive centroid keeps log2 away from 0.
        if (windowLevels[w] > 0.01 * loudestWindow && windowCentroids[w] > 0.0)
            octaves.push_back(std::log2(windowCentroids[w]));
    }
    if (octaves.size() > 1) {
        double mean = 0.0;
        for (double o : octaves)
            mean += o;
        mean /= static_cast<double>(octaves.size());
        double variance = 0.0;
        for (double o : octaves)
            variance += (o - mean) * (o - mean);
        // The standard deviation of the logarithms, so equal musical intervals count equally:
        // windows at 500 and 1000 Hz give 0.5 octaves.
        figures.motion = std::sqrt(variance / static_cast<double>(octaves.size()));
    }
    kiss_fftr_free(fft);
    double weighted = 0.0, total = 0.0;
    // The sums over the windows need no division by their number, as it cancels in the ratio.
    // Louder windows therefore weigh more.
    for (size_t k = 1; k < magnitude.size(); ++k) {
        const double frequency = static_cast<double>(k) * rate / kFftSize;
        weighted += frequency * magnitude[k];
        total += magnitude[k];
    }
    figures.centroid = total > 0.0 ? weighted / total : 0.0;
    return figures;
}
