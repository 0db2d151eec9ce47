#include "params/parameter_texts.h"

#include "params/choices.h"
#include "params/parameters.h"
#include "params/text_limit.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <type_traits>

namespace {

// How a value shows; the formulas of the normalized value x are those of the
// engine, rounded as the host has always been shown them.
enum class Text : uint8_t {
    none,
    items,                // the step's item
    signed_offset,        // step - offset, an int
    zero_to_ten,          // x * 10
    minus_ten_to_ten,     // x * 20 - 10, single precision
    minus_three_to_three, // x * 6 - 3, single precision
    minus_five_to_five,   // x * 10 - 5, single precision
    minus_seven_to_seven, // x * 14 - 7, single precision
    fine_semitones,       // x * 1.4 - 0.7, double precision
    lfo_hz,               // 0.2 x 250^x
    cutoff_hz,            // 20 x 600^x
    seconds,              // 10^(4x - 3): 0.001 .. 10 s
};

// Item lists of the stepped parameters, from step 0.
struct ItemList {
    const char* const* items;
    int32_t count;
};

template <int32_t n> constexpr ItemList list(const char* const (&items)[n]) {
    return {items, n};
}

constexpr ItemList kItems_none = {nullptr, 0};

// The choice column of a list of counts.
struct none;

// A list that names the steps of a choice has one item per name.
#define ITEM_LIST(name, choice, ...)                                                               \
    constexpr const char* kItemsOf_##name[] = {__VA_ARGS__};                                       \
    constexpr ItemList kItems_##name = list(kItemsOf_##name);                                      \
    static_assert(std::is_same_v<choice, none> ||                                                  \
                      std::size(kItemsOf_##name) == kChoiceCount<choice>,                          \
                  #name);
#include "params/parameter_table.h"

struct TextRow {
    const char* name;
    const char* label; // nullptr: no unit
    ItemList items;
    Text text;
    const char* format;
};

#define PARAMETER(key, name, steps, offset, initial, label, items, text, format, second,           \
                  second_field, smoothing, smoothed_field)                                         \
    {name, label, kItems_##items, Text::text, format},

constexpr TextRow kTexts[] = {
#include "params/parameter_table.h"
};

static_assert(std::size(kTexts) == kNumParameters);

// Every shown number has its format, every list its items.
constexpr bool textsAreComplete() {
    for (const TextRow& row : kTexts) {
        const bool numeric = row.text != Text::none && row.text != Text::items;
        if (numeric != (row.format != nullptr)) return false;
        if ((row.text == Text::items) != (row.items.count != 0)) return false;
    }
    return true;
}
static_assert(textsAreComplete());

void formatNumber(char* text, const char* format, double value) {
    std::snprintf(text, kParameterTextLimit + 1, format, value);
}

// x * scale + shift, each step rounded to single precision.
double singleLinear(float x, float scale, float shift) {
    const float product = x * scale;
    return static_cast<double>(product + shift);
}

constexpr double kLog2Of250 = 7.965784284662087; // LFO 0.2 .. 50 Hz = 0.2 x 250^x
constexpr double kLog2Of600 = 9.228818690495881; // cutoff 20 .. 12000 Hz = 20 x 600^x

// The number shown for a continuous parameter whose stored value is x, in the
// row's format. Answers false for a continuous parameter that shows no text.
bool formatContinuous(char* text, const TextRow& row, float x) {
    const double wide = x;
    double shown;
    switch (row.text) {
    case Text::zero_to_ten:
        shown = static_cast<double>(x * 10.0f);
        break;
    case Text::minus_ten_to_ten:
        shown = singleLinear(x, 20.0f, -10.0f);
        break;
    case Text::minus_three_to_three:
        shown = singleLinear(x, 6.0f, -3.0f);
        break;
    case Text::minus_five_to_five:
        shown = singleLinear(x, 10.0f, -5.0f);
        break;
    case Text::minus_seven_to_seven:
        shown = singleLinear(x, 14.0f, -7.0f);
        break;
    case Text::fine_semitones:
        shown = wide * 1.4 - 0.7;
        break;
    case Text::lfo_hz:
        shown = 0.2 * std::pow(2.0, wide * kLog2Of250);
        break;
    case Text::cutoff_hz:
        shown = 20.0 * std::pow(2.0, wide * kLog2Of600);
        break;
    case Text::seconds:
        shown = std::pow(10.0, wide * 4.0 - 3.0);
        break;
    default:
        return false; // Resonance Compensation and the Stretch parameters
    }
    formatNumber(text, row.format, shown);
    return true;
}

} // namespace

bool parameterName(int32_t index, char* text) {
    if (index < 0 || index >= kNumParameters) return false;
    copyTextWithLimit(text, kTexts[index].name, kParameterTextLimit);
    return true;
}

bool parameterLabel(int32_t index, char* text) {
    if (index < 0 || index >= kNumParameters || kTexts[index].label == nullptr) return false;
    copyTextWithLimit(text, kTexts[index].label, kParameterTextLimit);
    return true;
}

bool parameterDisplay(const ParameterBlock& block, int32_t index, char* text) {
    if (index < 0 || index >= kNumParameters) return false;
    const TextRow& row = kTexts[index];
    if (parameterStepCount(index) == 0)
        return formatContinuous(text, row, parameterValue(block, index));

    const int64_t step = parameterStep(block, index);
    if (row.text == Text::signed_offset) {
        // The signed offset itself (-7..+7 for the Semi parameters), as a 32-bit integer.
        std::snprintf(text, kParameterTextLimit + 1, row.format,
                      static_cast<int>(step - parameterStepOffset(index)));
        return true;
    }
    const ItemList& shown = row.items;
    if (step < 0 || step >= shown.count)
        return false; // no item for this step (or no list at all): buffer untouched
    copyTextWithLimit(text, shown.items[step], kParameterTextLimit);
    return true;
}
