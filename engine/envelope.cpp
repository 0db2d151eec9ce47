/*
 * Computes an attack, decay, sustain and release level by moving a time along three exponential
 * segments. trigger rewinds that time; tick then places it, reads the level from segmentValue,
 * advances it and stores it as a segment number and a fraction. Every fourth tick calls
 * updateRates first, so knob changes reach a sounding note. stage runs from 0 (attack and decay)
 * through 1 (sustain), 2 (release) and 3 to 4 (ended), skipping 1 when the gate drops early.
 */
#include "engine/envelope.h"

#include "params/choices.h"
#include "params/parameter_limits.h"

#include <cmath>

namespace {

constexpr int32_t kFilterKind = 0;

constexpr float kTickSeconds = 1.0f / 22050.0f; // stepped at half the engine rate
constexpr int32_t kTicksPerRateUpdate = 4;

// Curve values of the three segments; 0.2 x curve is the exponent k of the
// segment's shape: nearly straight for the attack, exponential for the rest.
constexpr float kAttackCurve = 0.5f;
constexpr float kFallCurve = 66.666664f;
// These must stay 0.2 x the curves above: updateRates sizes the segments with them, while
// segmentValue shapes the segments from the curves.
constexpr float kAttackK = 0.1f;
constexpr float kFallK = 13.333333f;

// Shapes the segment lengths so that 70% of a segment's change is done 0.7 of
// the knob's time after the segment starts.
constexpr float kSeventyPercent = -0.7f;
constexpr float kShapeOffset = 0.3f;
constexpr float kFixedReleaseTerm = -0.046666663f; // -0.7 x 13.333333 x 0.005 s

constexpr float kNotGiven = -1.0f;

} // namespace

Envelope::Envelope(int32_t kind, ParameterBlock* params) : kind(kind), params(params) {}

void Envelope::updateRates() {
    const bool filterKind = kind == kFilterKind;
    const float attack = filterKind ? params->filter_attack_seconds : params->volume_attack_seconds;
    const float decay = filterKind ? params->filter_decay_seconds : params->volume_decay_seconds;
    const float release =
        filterKind ? params->filter_release_seconds : params->volume_release_seconds;
    const float sustain =
        filterKind ? params->filter_sustain_scaled : params->volume_sustain_scaled;

    // A scaled sustain of 5 gives level 0.5 for the filter and 0.5 cubed = 0.125 for the volume.
    float sustainLevel = sustain * 0.1f;
    if (!filterKind)
        sustainLevel = sustainLevel * sustainLevel * sustainLevel; // cubed for loudness
    level[0] = 0.0f;
    level[1] = 1.0f;
    level[2] = sustainLevel;
    level[3] = 0.0f;

    const float attackE = std::exp(-kAttackK);
    const float fallE = std::exp(-kFallK);
    const float attackQ =
        std::log(attackE - (1.0f - attackE) * kShapeOffset * -1.0f);             // -0.06893622
    const float fallQ = std::log(fallE - (1.0f - fallE) * kShapeOffset * -1.0f); // -1.203969

    segmentLength[0] = ((attack - 0.001f) * 2.0f + 0.001f) * kSeventyPercent * kAttackK / attackQ;
    // A decay of 0.101 s becomes 0.201 s here; times 0.7 x 13.333333 / 1.203969 that is a segment
    // of about 1.56 s, 70% of whose fall is done after 0.7 x 0.201 = 0.141 s.
    segmentLength[1] = ((decay - 0.001f) * 2.0f + 0.001f) * kSeventyPercent * kFallK / fallQ;
    segmentLength[2] = limited::release_on(*params) != 0
                           ? ((release - 0.001f) * 2.0f + 0.002f) * kSeventyPercent * kFallK / fallQ
                           : kFixedReleaseTerm / fallQ;

    curve[0] = kAttackCurve;
    curve[1] = kFallCurve;
    curve[2] = kFallCurve;
}

float Envelope::segmentValue(float releaseFrom, float attackFrom) {
    const float bounds[4] = {0.0f, segmentLength[0], segmentLength[0] + segmentLength[1],
                             segmentLength[0] + segmentLength[1] + segmentLength[2]};
    const float t = elapsedTime;
    int32_t i = 0;
    // A time exactly on a boundary belongs to the next segment, and a segment of zero length is
    // passed over, so the length divided by below is above zero.
    while (i < 3 && !(bounds[i + 1] > t))
        ++i;
    if (i == 3) return level[3];

    float from = 0.0f;
    float to = 0.0f;
    if (i == 0) {
        from = attackFrom == kNotGiven ? 100.0f * level[0] : attackFrom;
        to = 100.0f * level[1];
    } else if (i == 1) {
        from = 100.0f * level[1];
        to = 100.0f * level[2];
    } else {
        from = releaseFrom < 0.0f ? 100.0f * level[2] : releaseFrom;
        to = 100.0f * level[3];
    }

    const float k = 0.2f * curve[i];
    if (curve[i] != cachedCurve) {
        cachedCurveExp = std::exp(-k);
        cachedCurve = curve[i];
    }
    const float m = cachedCurveExp;
    const float o = std::exp(-(t - bounds[i]) * k / (bounds[i + 1] - bounds[i]));
    // At the segment's start o is 1, which gives from; at its end o equals m, which gives to. The
    // 0.01 turns percent back into a 0 to 1 level.
    return ((o - m) * (from - to) / (1.0f - m) + to) * 0.01f;
}

void Envelope::trigger(bool keyWasHeld) {
    if (keyWasHeld && choiceOf<GateSource>(limited::gate(*params)) != GateSource::Retrigger)
        return; // legato
    // The new attack rises from the current level, so retriggering a sounding note makes no jump.
    startLevel = 100.0f * value;
    segmentIndex = 1;
    segmentPosition = 0.0f;
    rateCountdown = 0;
    elapsedTime = 0.0f;
    stage = 0;
}

float Envelope::tick(bool gate) {
    if (rateCountdown == 0) {
        rateCountdown = kTicksPerRateUpdate - 1;
        updateRates();
    } else {
        --rateCountdown;
    }

    const float bounds[4] = {0.0f, segmentLength[0], segmentLength[0] + segmentLength[1],
                             segmentLength[0] + segmentLength[1] + segmentLength[2]};

    // A changed time stretches the running segment and keeps the relative
    // position in it.
    elapsedTime = bounds[segmentIndex - 1] + segmentPosition * segmentLength[segmentIndex - 1];

    bool releaseStep = false;
    switch (stage) {
    case 0:
        if (gate) {
            value = segmentValue(kNotGiven, startLevel);
            elapsedTime += kTickSeconds;
            releaseStartLevel = 100.0f * value;
            if (elapsedTime > bounds[2]) {
                elapsedTime = bounds[2];
                stage = 1;
            }
        } else {
            releaseStep = true;
        }
        break;
    case 1:
        if (gate) {
            // The level follows the sustain knob directly while the key is held, and a later
            // release starts from wherever it stands.
            value = 100.0f * level[2] * 0.01f;
            releaseStartLevel = 100.0f * value;
        } else {
            releaseStep = true;
        }
        break;
    case 2:
        releaseStep = true;
        break;
    case 3:
        stage = 4;
        value = level[3];
        break;
    default:
        value = level[3];
        break;
    }

    if (releaseStep) {
        // A release always starts at the sustain point in time, from the last
        // held level.
        stage = 2;
        if (elapsedTime < bounds[2]) elapsedTime = bounds[2];
        // On the first release tick that began before the sustain point, this returns the last
        // held level unchanged, so there is no step. The gate is ignored from here until trigger
        // sets stage back to 0.
        value = segmentValue(releaseStartLevel, kNotGiven);
        elapsedTime += kTickSeconds;
        if (elapsedTime > bounds[3]) stage = 3;
    }

    int32_t i = 0;
    while (i < 3 && !(bounds[i + 1] > elapsedTime))
        ++i;
    if (i < 3) {
        // Halfway through a 0.2 s decay after a 0.1 s attack is stored as segment 2, position 0.5;
        // if the decay grows to 0.4 s, the next tick resumes at 0.1 + 0.5 x 0.4 = 0.3 s.
        segmentIndex = i + 1;
        const float start = bounds[i];
        const float end = bounds[i + 1];
        segmentPosition = end == start ? 0.0f : (elapsedTime - start) / (end - start);
    } else {
        segmentIndex = 3;
        segmentPosition = bounds[3] > 0.0f ? elapsedTime / bounds[3] : 0.0f;
    }
    return value;
}

void Envelope::takeStateFrom(const Envelope& other) {
    stage = other.stage;
    value = other.value;
    elapsedTime = other.elapsedTime;
    segmentIndex = other.segmentIndex;
    segmentPosition = other.segmentPosition;
    startLevel = other.startLevel;
    releaseStartLevel = other.releaseStartLevel;
    // The other envelope's lengths and levels are not taken over: the next tick works out this
    // one's own first, and the copied fraction then places the time within them.
    rateCountdown = 0;
}
