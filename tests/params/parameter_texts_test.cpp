/*
 * Checks the texts a host is shown for a parameter: its name, its unit and its current value. For
 * value texts, a float on the host's 0..1 scale goes through applyParameterValue into a
 * ParameterBlock, and parameterDisplay turns the stored field into characters; names and units
 * need only the index. The tests pin both the characters and the bytes around them, because list
 * items, names and units are zero-filled to byte 24 while numbers end with a single zero. A false
 * return must go with a buffer left exactly as it was. Blocks and buffers are local to each test,
 * so the tests can run in any order.
 */
#include "params/choices.h"
#include "params/parameter_texts.h"
#include "params/parameters.h"
#include "params/text_limit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace {

// A host buffer larger than the 25 bytes the texts may use, prefilled so that
// untouched bytes can be told from written ones.
struct HostBuffer {
    std::array<char, 40> bytes;
    HostBuffer() { bytes.fill('#'); }
    char* data() { return bytes.data(); }
    // The bound of 40 keeps the read inside the array when nothing was written: an untouched
    // buffer has no zero and comes back as 40 '#' characters, which matches no expected text.
    std::string text() const { return std::string(bytes.data(), strnlen(bytes.data(), 40)); }
    bool untouched() const {
        for (char c : bytes)
            if (c != '#') return false;
        return true;
    }
    // Zeros from the end of the text up to and including byte 24, nothing beyond.
    bool zeroFilledTo24() const {
        // Needs a terminated text in the buffer, since strlen looks for the zero. For "abc" this
        // loop checks bytes 3 to 24. A text of 25 or more characters skips the loop, and its
        // terminator, lying past byte 24, then fails the '#' check below.
        for (std::size_t i = std::strlen(bytes.data()); i <= 24; ++i)
            if (bytes[i] != '\0') return false;
        for (std::size_t i = 25; i < bytes.size(); ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
};

std::string display(const ParameterBlock& block, int32_t index) {
    HostBuffer buffer;
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void. After a failed write the caller still gets the '#' text, so its own
    // comparison fails as well.
    EXPECT_TRUE(parameterDisplay(block, index, buffer.data())) << "parameter " << index;
    return buffer.text();
}

// Starts from a default block and changes one parameter, so the text reflects that value against
// defaults everywhere else.
std::string displayOf(int32_t index, float value) {
    ParameterBlock block;
    applyParameterValue(block, index, value);
    return display(block, index);
}

} // namespace

TEST(TextLimit, CopiesAtMostTheLimitAndZeroFills) {
    HostBuffer buffer;
    copyTextWithLimit(buffer.data(), "abc", 24);
    EXPECT_EQ(buffer.text(), "abc");
    EXPECT_TRUE(buffer.zeroFilledTo24());

    HostBuffer longer;
    // The source has 36 characters and the limit counts characters without the terminator: ten
    // digits and the 14 letters a to n are kept, and the zero lands on byte 24, the 25th byte.
    copyTextWithLimit(longer.data(), "0123456789abcdefghijklmnopqrstuvwxyz", 24);
    EXPECT_EQ(longer.text(), "0123456789abcdefghijklmn");
    EXPECT_EQ(longer.bytes[24], '\0');
    EXPECT_EQ(longer.bytes[25], '#');
}

TEST(ParameterTexts, NamesAreZeroFilledAndOutsideIndicesUntouched) {
    const std::pair<int32_t, const char*> some[] = {{0, "Pitch Bend Range"},
                                                    {9, "Mod Wheel Destination"},
                                                    {18, "Osc 1 - Osc 2 Sync"},
                                                    {31, "Osc 3 Frequency Range"},
                                                    {43, "Resonance Compensation"},
                                                    {44, "Keyboard Control Amount"},
                                                    {50, "Amount to Filter"},
                                                    {61, "On PGM Shaping"},
                                                    {75, "Drift Amount"}};
    for (const auto& [index, name] : some) {
        HostBuffer buffer;
        ASSERT_TRUE(parameterName(index, buffer.data()));
        EXPECT_EQ(buffer.text(), name);
    }
    std::set<std::string> names;
    for (int32_t i = 0; i < kNumParameters; ++i) {
        HostBuffer buffer;
        ASSERT_TRUE(parameterName(i, buffer.data()));
        EXPECT_TRUE(buffer.zeroFilledTo24()) << "parameter " << i;
        // One character tighter than the 24 the copy allows, so a name that was silently cut at
        // the limit would show up here as too long.
        EXPECT_LE(buffer.text().size(), 23u);
        names.insert(buffer.text());
    }
    // Equal names collapse in the set, so a full count proves that no two parameters share a name.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kNumParameters));
    for (int32_t index : {-1, 76, std::numeric_limits<int32_t>::max()}) {
        HostBuffer buffer;
        EXPECT_FALSE(parameterName(index, buffer.data()));
        EXPECT_TRUE(buffer.untouched());
    }
}

TEST(ParameterTexts, LabelsOnlyWhereAParameterHasAUnit) {
    const std::set<int32_t> hz = {3, 40};
    const std::set<int32_t> semitones = {19, 20, 21, 24, 25, 26, 72, 73, 74};
    const std::set<int32_t> seconds = {46, 47, 49, 51, 52, 54};
    // Runs one index past each end of the table. Neither -1 nor kNumParameters is in a set, so
    // both take the branch that expects no label.
    for (int32_t i = -1; i <= kNumParameters; ++i) {
        HostBuffer buffer;
        const bool written = parameterLabel(i, buffer.data());
        if (hz.count(i) || semitones.count(i) || seconds.count(i)) {
            ASSERT_TRUE(written) << "parameter " << i;
            EXPECT_EQ(buffer.text(), hz.count(i) ? "Hz" : semitones.count(i) ? "semitones" : "s");
            EXPECT_TRUE(buffer.zeroFilledTo24());
        } else {
            EXPECT_FALSE(written) << "parameter " << i;
            EXPECT_TRUE(buffer.untouched()) << "parameter " << i;
        }
    }
}

TEST(ParameterTexts, DefaultsShowTheirValues) {
    const ParameterBlock defaults;
    const std::pair<int32_t, const char*> cases[] = {
        {0, "12"},      {1, "0.0"},       {3, "0.8"},         {4, "4/4"},     {6, "0.00"},
        {19, "0.0"},    {20, "0.00"},     {21, "0"},          {40, "2425"},   {46, "0.001"},
        {50, "0.0"},    {55, "7.5"},      {10, "Programmer"}, {56, "Noise"},  {58, "Constant"},
        {62, "4"},      {5, "Free"},      {16, "8'"},         {30, "On"},     {33, "On"},
        {35, "Off"},    {64, "Standard"}, {65, "Classic"},    {66, "Legato"}, {67, "Last"},
        {68, "Normal"}, {41, "0.0"},      {44, "10.0"}};
    for (const auto& [index, text] : cases)
        EXPECT_EQ(display(defaults, index), text) << "parameter " << index;
}

// The expected strings fix the number of decimals as well as the value. Parameter 54 also has a
// midpoint: 0.100 at one half against 10.000 at the top shows a curve, where a straight line from
// near zero would give about 5. Parameter 21 is stepped: 0.0 is step 0 of 14, and taking off the
// offset of 7 gives -7.
TEST(ParameterTexts, FormulasAtTheEnds) {
    struct Case {
        int32_t index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {40, 1.0f, "12000"},  {40, 0.0f, "20"},     {3, 1.0f, "50.0"},    {3, 0.0f, "0.2"},
        {46, 1.0f, "10.000"}, {47, 1.0f, "10.000"}, {49, 1.0f, "10.000"}, {51, 1.0f, "10.000"},
        {52, 1.0f, "10.000"}, {54, 1.0f, "10.000"}, {54, 0.5f, "0.100"},  {21, 0.0f, "-7"},
        {21, 1.0f, "7"},      {26, 0.0f, "-7"},     {1, 0.0f, "-10.0"},   {1, 1.0f, "10.0"},
        {6, 0.0f, "-3.00"},   {6, 1.0f, "3.00"},    {19, 0.0f, "-7.0"},   {24, 1.0f, "7.0"},
        {20, 0.0f, "-0.70"},  {25, 1.0f, "0.70"},   {41, 0.0f, "-3.0"},   {41, 1.0f, "3.0"},
        {50, 0.0f, "-5.0"},   {50, 1.0f, "5.0"},    {2, 0.25f, "2.5"},    {28, 1.0f, "10.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayOf(c.index, c.value), c.text)
            << "parameter " << c.index << " at " << c.value;
}

TEST(ParameterTexts, ItemListsWhereTheyDifferFromTheRest) {
    EXPECT_EQ(displayOf(30, 0.0f), "On"); // Osc 3 KB Control reads the other way round
    EXPECT_EQ(displayOf(30, 1.0f), "Off");
    EXPECT_EQ(displayOf(31, 1.0f), "Lo");
    EXPECT_EQ(displayOf(45, 1.0f), "HP/LP");
    // The fractions are step over step count, so 8/35 selects step 8. Parameter 61 has "MW Bus" at
    // that step, which moves "On Amt" to step 9; sharing one list between 58 and 61 would shift
    // the items.
    EXPECT_EQ(displayOf(58, 8.0f / 35.0f), "On Amt");
    EXPECT_EQ(displayOf(58, 9.0f / 35.0f), "On Bus");
    EXPECT_EQ(displayOf(61, 8.0f / 35.0f), "MW Bus");
    EXPECT_EQ(displayOf(61, 9.0f / 35.0f), "On Amt");
    EXPECT_EQ(displayOf(61, 1.0f), "Master Vol");
    EXPECT_EQ(displayOf(4, 0.0f), "16/4");
    EXPECT_EQ(displayOf(4, 1.0f), "1/128");
    // The list starts at 1, so the last step, 23, shows 24.
    EXPECT_EQ(displayOf(0, 1.0f), "24");
    EXPECT_EQ(displayOf(56, 1.0f), "Osc 2");
    EXPECT_EQ(displayOf(57, 1.0f), "Master Vol");
    EXPECT_EQ(displayOf(64, 1.0f), "Drive III");
    EXPECT_EQ(displayOf(66, 1.0f), "Retrigger");
    EXPECT_EQ(displayOf(69, 1.0f), "Semitones");
}

// The named choices the engine reads step for step the items the host shows.
TEST(ParameterTexts, NamedChoicesShowTheirItems) {
    struct Case {
        int32_t index;
        int32_t step;
        const char* text;
    };
    // Ties each enumerator to the item at its position. Reordering either an enum or its list
    // breaks a row here, even though both would still compile.
    const Case cases[] = {
        {5, stepOf(LfoSync::Keyboard), "KB"},
        {8, stepOf(BusSource::SampleHold), "S+H"},
        {12, stepOf(BusSource::Programmer), "Programmer"},
        {9, stepOf(BusDestination::Wave), "Wave"},
        {13, stepOf(BusDestination::Osc2), "OSC 2"},
        {14, stepOf(BusShaping::Pressure), "Pressure"},
        {27, stepOf(Octave::Feet32), "32'"},
        {22, stepOf(Octave::Feet1), "1'"},
        {30, stepOf(KeyboardControl::Off), "Off"},
        {31, stepOf(FrequencyRange::High), "Hi"},
        {45, stepOf(FilterMode::DualLowPass), "Dual LP"},
        {59, stepOf(PgmSource::SustainMinusFilterEnvelope), "S - F. Env"},
        {56, stepOf(PgmSource::FilteredSampleHold), "S+H Filt"},
        {60, stepOf(PgmDestination::Pan), "Pan"},
        {57, stepOf(PgmDestination::Osc3Amount), "Osc 3 Amt"},
        {64, stepOf(FilterCircuit::Standard), "Standard"},
        {64, stepOf(FilterCircuit::HQ), "HQ"},
        {64, stepOf(FilterCircuit::Bypass), "Bypass"},
        {64, stepOf(FilterCircuit::DriveI), "Drive I"},
        {64, stepOf(FilterCircuit::DriveII), "Drive II"},
        {64, stepOf(FilterCircuit::DriveIII), "Drive III"},
        {65, stepOf(NoiseCircuit::Pink), "Pink"},
        {66, stepOf(GateSource::On), "On"},
        {67, stepOf(KeyboardMode::Highest), "Highest"},
        {68, stepOf(FrequencyMode::Fine), "Fine"},
    };
    for (const Case& c : cases) {
        // Sends the step the way a host does, so the conversion to a step is covered too: DriveIII
        // is step 5 of 5 and is sent as 1.0. A row needs a stepped parameter, as a continuous one
        // has a step count of 0 and would divide by zero.
        const float sent =
            static_cast<float>(c.step) / static_cast<float>(parameterStepCount(c.index));
        EXPECT_EQ(displayOf(c.index, sent), c.text)
            << "parameter " << c.index << " step " << c.step;
    }
}

// Every step of every listed parameter has an item, zero-filled to byte 24; one
// step beyond either end of the list writes nothing.
TEST(ParameterTexts, EveryStepHasAnItemAndStepsOutsideTheListNone) {
    // These two are stepped but have no value text; parameterDisplay returns false for them at
    // their defaults as well.
    const std::set<int32_t> withoutText = {70, 75};
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const int32_t n = parameterStepCount(i);
        // Continuous parameters must be skipped before n is used as a divisor below. Parameters 21
        // and 26 show a signed number instead of a list item.
        if (n == 0 || withoutText.count(i) || i == 21 || i == 26) continue;
        for (int32_t k = 0; k <= n; ++k) {
            ParameterBlock block;
            applyParameterValue(block, i, static_cast<float>(k) / static_cast<float>(n));
            HostBuffer buffer;
            ASSERT_TRUE(parameterDisplay(block, i, buffer.data()))
                << "parameter " << i << " step " << k;
            EXPECT_FALSE(buffer.text().empty());
            EXPECT_TRUE(buffer.zeroFilledTo24()) << "parameter " << i << " step " << k;
        }
        // The lower value is -2/n because the conversion truncates after adding one half: -2 + 0.5
        // gives step -1, whereas -1/n would give -0.5, which truncates to step 0 and is still in
        // the list. The upper value gives n + 1.5, hence step n + 1. Applying does not clamp, so
        // it is the display that has to refuse these steps.
        for (float outside : {-2.0f / static_cast<float>(n), static_cast<float>(n + 1) / n}) {
            ParameterBlock block;
            applyParameterValue(block, i, outside);
            HostBuffer buffer;
            EXPECT_FALSE(parameterDisplay(block, i, buffer.data())) << "parameter " << i;
            EXPECT_TRUE(buffer.untouched()) << "parameter " << i;
        }
    }
}

TEST(ParameterTexts, ParametersWithoutValueTextLeaveTheBufferUntouched) {
    const ParameterBlock defaults;
    // Covers continuous parameters (43, 72 to 74), stepped ones (70, 75) and indices outside the
    // table. 72 to 74 do have the label "semitones", so a unit does not imply a value text.
    for (int32_t index : {43, 70, 72, 73, 74, 75, 76, -1}) {
        HostBuffer buffer;
        EXPECT_FALSE(parameterDisplay(defaults, index, buffer.data())) << "parameter " << index;
        EXPECT_TRUE(buffer.untouched()) << "parameter " << index;
    }
}

// Non-finite and huge input stays inside the lists: its defined step shows the
// item at an end of the list.
TEST(ParameterTexts, NonFiniteStepsShowAListEnd) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(displayOf(64, std::numeric_limits<float>::quiet_NaN()), "Standard");
    EXPECT_EQ(displayOf(64, inf), "Drive III");
    EXPECT_EQ(displayOf(64, -inf), "Standard");
    // Infinity becomes the last step, 14, and the offset of 7 makes it 7; NaN becomes step 0,
    // hence -7 in the next line.
    EXPECT_EQ(displayOf(21, inf), "7");
    EXPECT_EQ(displayOf(26, std::numeric_limits<float>::quiet_NaN()), "-7");
}

TEST(ParameterTexts, NumbersEndWithOneZeroAndNeverPassTwentyFourCharacters) {
    ParameterBlock defaults;
    HostBuffer buffer;
    ASSERT_TRUE(parameterDisplay(defaults, 40, buffer.data()));
    EXPECT_EQ(buffer.text(), "2425");
    EXPECT_EQ(buffer.bytes[4], '\0');
    // The byte after the terminator keeps its '#': numbers are not zero-filled, so zeroFilledTo24
    // would fail on them.
    EXPECT_EQ(buffer.bytes[5], '#');

    ParameterBlock block;
    // The 39 digits come from a scale of ten: 1e37 becomes 1e38, which is still below the largest
    // float, about 3.4e38, so the text is a long number and not an infinity.
    applyParameterValue(block, 55, 1e37f); // 39 digits before the point
    HostBuffer limited;
    ASSERT_TRUE(parameterDisplay(block, 55, limited.data()));
    // The excess digits are dropped and the zero goes on byte 24, so even the longest number stays
    // within the 25 bytes that the other texts use.
    EXPECT_EQ(limited.text().size(), 24u);
    EXPECT_EQ(limited.bytes[24], '\0');
    EXPECT_EQ(limited.bytes[25], '#');
}
