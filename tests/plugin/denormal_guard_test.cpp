#include "plugin/denormal_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Through volatile copies, so that the product is computed at run time.
float multiply(float a, float b) {
    volatile float x = a, y = b;
    return x * y;
}

#ifdef CORVEL_HAS_MXCSR
// Inside the guard a subnormal result or operand counts as zero; after it the
// host's control register is back exactly as it was, whatever it held.
TEST(DenormalGuard, FlushesInsideAndRestoresTheHostsRegister) {
    const float tiny = std::numeric_limits<float>::min(); // smallest normal
    const unsigned original = _mm_getcsr();
    for (unsigned host : {original, original | 0x8000u, original & ~0x8040u}) {
        _mm_setcsr(host);
        {
            const DenormalGuard guard;
            EXPECT_EQ(multiply(tiny, 0.5f), 0.0f);
            EXPECT_EQ(multiply(std::numeric_limits<float>::denorm_min(), 1e30f), 0.0f);
        }
        EXPECT_EQ(_mm_getcsr(), host);
    }
    _mm_setcsr(original & ~0x8040u);
    EXPECT_EQ(std::fpclassify(multiply(tiny, 0.5f)), FP_SUBNORMAL);
    _mm_setcsr(original);
}
#endif

} // namespace
