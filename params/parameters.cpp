#include "params/parameters.h"

#include "params/parameter_limits.h"
#include "params/whole_field.h"

#include <cmath>
#include <iterator>

namespace {

// The value written beside a continuous parameter's own field.
enum class Second : uint8_t {
    none,
    fine_tune_semitones, // x * 6 - 3: -3..+3 semitones
    times_ten,           // x * 10
    stretch_factor,      // x * 0.04 + 0.98 in double precision: 0.98..1.02
};

struct ParameterRow {
    const char* key;
    int32_t steps;  // N: steps 0..N travel as k / N; 0 for a continuous parameter
    int32_t offset; // the field holds step - offset
    int32_t ParameterBlock::*stepField;
    float ParameterBlock::*valueField;
    Second second;
    float ParameterBlock::*secondField;
};

// A stepped row points at its int32_t field, a continuous one at its float
// field: the field's type picks the overload.
constexpr ParameterRow row(const char* key, int32_t steps, int32_t offset,
                           int32_t ParameterBlock::*field, Second second,
                           float ParameterBlock::*secondField) {
    return {key, steps, offset, field, nullptr, second, secondField};
}

constexpr ParameterRow row(const char* key, int32_t steps, int32_t offset,
                           float ParameterBlock::*field, Second second,
                           float ParameterBlock::*secondField) {
    return {key, steps, offset, nullptr, field, second, secondField};
}

// The patch key is the field's name, so the two cannot drift apart.
#define SECOND_FIELD_none(field) nullptr
#define SECOND_FIELD_fine_tune_semitones(field) &ParameterBlock::field
#define SECOND_FIELD_times_ten(field) &ParameterBlock::field
#define SECOND_FIELD_stretch_factor(field) &ParameterBlock::field
#define PARAMETER(key, name, steps, offset, initial, label, items, text, format, second,           \
                  second_field, smoothing, smoothed_field)                                         \
    row(#key, steps, offset, &ParameterBlock::key, Second::second,                                 \
        SECOND_FIELD_##second(second_field)),

constexpr ParameterRow kRows[] = {
#include "params/parameter_table.h"
};

#undef SECOND_FIELD_none
#undef SECOND_FIELD_fine_tune_semitones
#undef SECOND_FIELD_times_ten
#undef SECOND_FIELD_stretch_factor

static_assert(std::size(kRows) == kNumParameters);

// Each row is stepped exactly when its field holds a step.
constexpr bool rowsAgreeWithTheirFields() {
    for (const ParameterRow& r : kRows)
        if ((r.steps != 0) != (r.stepField != nullptr) || (r.steps == 0 && r.offset != 0) ||
            (r.second == Second::none) != (r.secondField == nullptr))
            return false;
    return true;
}
static_assert(rowsAgreeWithTheirFields());

bool inRange(int32_t index) {
    return index >= 0 && index < kNumParameters;
}

// trunc(x * N + 0.5) in single precision, then the row's offset. Below 2^31 in
// magnitude the truncation is exact in 64 bits and the offset cannot leave the
// 32-bit range; outside it (or for NaN) the nearest end of the list is stored.
int32_t storedStep(const ParameterRow& row, float x) {
    const float scaled = x * static_cast<float>(row.steps);
    const float rounded = scaled + 0.5f;
    int64_t step;
    if (std::fabs(rounded) < 2147483648.0f) // 2^31
        step = static_cast<int64_t>(rounded);
    else
        step = rounded > 0.0f ? row.steps : 0; // NaN compares false: step 0
    return static_cast<int32_t>(step - row.offset);
}

float secondValue(Second kind, float x) {
    switch (kind) {
    case Second::fine_tune_semitones: {
        const float product = x * 6.0f;
        return product - 3.0f;
    }
    case Second::times_ten:
        return x * 10.0f;
    case Second::stretch_factor:
        return static_cast<float>(static_cast<double>(x) * 0.04 + 0.98);
    case Second::none:
        break;
    }
    return 0.0f;
}

} // namespace

void applyParameterValue(ParameterBlock& block, int32_t index, float value) {
    if (!inRange(index)) return;
    const ParameterRow& row = kRows[index];
    if (row.steps != 0) {
        storeWhole(block.*row.stepField, storedStep(row, value));
        return;
    }
    // A value that is not finite would reach the smoothers and the filters and
    // stay there for good; like a step, it becomes the nearest end instead.
    if (!std::isfinite(value)) value = value > 0.0f ? 1.0f : 0.0f;
    storeWhole(block.*row.valueField, value);
    // The value written beside is derived, and so from the limited value.
    if (row.second != Second::none)
        storeWhole(block.*row.secondField, secondValue(row.second, limitedUnit(value)));
}

float parameterValue(const ParameterBlock& block, int32_t index) {
    if (!inRange(index)) return 0.0f;
    const ParameterRow& row = kRows[index];
    if (row.steps == 0) return loadWhole(block.*row.valueField);
    const float step = static_cast<float>(parameterStep(block, index));
    return step / static_cast<float>(row.steps);
}

int32_t parameterStepCount(int32_t index) {
    return inRange(index) ? kRows[index].steps : 0;
}

int64_t parameterStep(const ParameterBlock& block, int32_t index) {
    if (!inRange(index) || kRows[index].steps == 0) return 0;
    const ParameterRow& row = kRows[index];
    return static_cast<int64_t>(loadWhole(block.*row.stepField)) + row.offset;
}

int32_t parameterStepOffset(int32_t index) {
    return inRange(index) ? kRows[index].offset : 0;
}

const char* parameterPatchKey(int32_t index) {
    return inRange(index) ? kRows[index].key : nullptr;
}

bool parameterCanBeAutomated(int32_t) {
    return true;
}
