/*
 * Steps a seeded random generator and colours its values into one of three noises. One draw is
 * made before the circuit is chosen, so switching circuits does not alter the sequence that other
 * users of the generator see. Each filter keeps its own history, which stands still while another
 * circuit is selected.
 */
#include "engine/noise_source.h"

#include "engine/random_generator.h"

#include <cmath>

namespace {

// Classic noise: a bilinear first-order low-pass at 252 Hz, then a DC blocker.
const double kClassicK = 1.0 / std::tan(0.017951958020513102); // pi x 252 / 44100
// Half of one plus the feedback below, which gives the DC blocker unity gain at the highest
// frequency; change the two together.
constexpr double kClassicHighPassInput = 0.9964507456437883;
constexpr double kClassicHighPassFeedback = 0.9929014912875768;
constexpr double kClassicGain = 4.0;

// Pink noise: a third-order pinking filter.
constexpr double kPinkB0 = 0.049922035;
constexpr double kPinkB1 = -0.095993537;
constexpr double kPinkB2 = 0.050612699;
constexpr double kPinkB3 = -0.004408786;
// The feedback terms carry their signs already, so process adds them.
constexpr double kPinkA1 = 2.494956002;
constexpr double kPinkA2 = -2.017265875;
constexpr double kPinkA3 = 0.5221894;
constexpr double kPinkGain = 6.0;

} // namespace

double NoiseSource::nextValue() {
    seed_ = randomStep(seed_);
    return randomBipolar(seed_);
}

double NoiseSource::process(NoiseCircuit circuit) {
    const double x = nextValue();
    switch (circuit) {
    case NoiseCircuit::Classic: {
        double& lowIn = classicLowPass_[0];
        double& lowOut = classicLowPass_[1];
        // A constant input settles at the same output, because the weights give the low-pass unity
        // gain at DC.
        const double y = x / (kClassicK + 1.0) + lowIn / (kClassicK + 1.0) -
                         ((1.0 - kClassicK) / (kClassicK + 1.0)) * lowOut;
        lowIn = x;
        lowOut = y;

        double& highIn = classicHighPass_[0];
        double& highOut = classicHighPass_[1];
        const double u = y * kClassicHighPassInput;
        // Subtracting the previous scaled input makes a constant offset decay to zero.
        const double z = u - highIn + highOut * kClassicHighPassFeedback;
        highIn = u;
        highOut = z;
        return z * kClassicGain;
    }
    case NoiseCircuit::White:
        return x;
    case NoiseCircuit::Pink: {
        double* s = pink_; // x1 x2 x3 y1 y2 y3
        const double y = kPinkB0 * x + kPinkB1 * s[0] + kPinkB2 * s[1] + kPinkB3 * s[2] +
                         kPinkA1 * s[3] + kPinkA2 * s[4] + kPinkA3 * s[5];
        // The history shifts from the oldest entry up; in the other order the newest value would
        // overwrite the rest.
        s[2] = s[1];
        s[1] = s[0];
        s[0] = x;
        s[5] = s[4];
        s[4] = s[3];
        s[3] = y;
        return y * kPinkGain;
    }
    }
    return 0.0;
}
