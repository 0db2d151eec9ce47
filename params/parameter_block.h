// The synthesizer's parameter set: one plain record that every setting passes
// through on its way to the sound engine. Stepped parameters hold their step
// index, continuous ones the normalized value exactly as received; beside them
// sit the host context, the channel pressure, and the smoothed and derived
// values that the engine reads every sample.
//
// Fields are written whole (32-bit) from the host's and the editor's threads
// without a lock and read whole by the audio thread; no reader relies on two
// fields changing together.
#pragma once

#include <cstdint>

// Each parameter's starting value, as its field holds it: the step index (the
// signed offset for the Semi parameters) or the normalized value. The smoothed
// copies start at their targets.
namespace parameter_default {
#define PARAMETER(key, name, steps, offset, initial, ...) inline constexpr auto key = initial;
#include "params/parameter_table.h"
} // namespace parameter_default

struct ParameterBlock {
    ParameterBlock();

    // Copies every field of source except smooth_countdown, which keeps this
    // block's own rhythm.
    void copyFrom(const ParameterBlock& source);

    // One call per engine sample, on the audio thread; acts on every fourth
    // call. Moves each smoothed copy toward its target and refreshes the values
    // derived from the smoothed copies.
    void smooth() {
        if (smooth_countdown != 0) {
            --smooth_countdown;
            return;
        }
        smoothPass();
    }

    int32_t smooth_countdown = 0; // 0..3; Calls of the smoothing left before it acts again
    float a4_frequency =
        0.0f; // Hz; Frequency of MIDI note 69; 0 until the first audio block, then 440.0
    int32_t sample_rate = 44100;                          // Hz; The host's sample rate
    float tempo = 128.0f;                                 // beats per minute; The host's tempo
    int32_t pitch_range = parameter_default::pitch_range; // 0..23; Parameter 0, Pitch Bend Range
                                                          // (step k = k+1 semitones)
    int32_t lfo_rate_synced =
        parameter_default::lfo_rate_synced; // 0..19; Parameter 4, LFO Rate Synced (division)
    int32_t lfo_sync =
        parameter_default::lfo_sync; // 0..3; Parameter 5, LFO Sync ("Free", "Gate", "KB", "Sync")
    float fine_tune = parameter_default::fine_tune;   // 0..1; Parameter 6, Fine Tune
    float glide_rate = parameter_default::glide_rate; // 0..1; Parameter 7, Glide Rate
    int32_t mw_source = parameter_default::mw_source; // 0..4; Parameter 8, Mod Wheel Source
    int32_t mw_destination =
        parameter_default::mw_destination;              // 0..5; Parameter 9, Mod Wheel Destination
    int32_t mw_shaping = parameter_default::mw_shaping; // 0..3; Parameter 10, Mod Wheel Shaping
    float mw_amount = parameter_default::mw_amount;     // 0..1; Parameter 11, Mod Wheel Amount
    int32_t on_source = parameter_default::on_source;   // 0..4; Parameter 12, On Source
    int32_t on_destination =
        parameter_default::on_destination;                // 0..5; Parameter 13, On Destination
    int32_t on_shaping = parameter_default::on_shaping;   // 0..3; Parameter 14, On Shaping
    float on_amount = parameter_default::on_amount;       // 0..1; Parameter 15, On Amount
    int32_t osc1_octave = parameter_default::osc1_octave; // 0..5; Parameter 16, Osc 1 Octave
    int32_t one_two_sync =
        parameter_default::one_two_sync; // 0..1; Parameter 18, Osc 1 - Osc 2 Sync
    float osc2_freq_normal =
        parameter_default::osc2_freq_normal; // 0..1; Parameter 19, Osc 2 Frequency
    float osc2_freq_sensitive =
        parameter_default::osc2_freq_sensitive; // 0..1; Parameter 20, Osc 2 Frequency Fine
    int32_t osc2_octave = parameter_default::osc2_octave; // 0..5; Parameter 22, Osc 2 Octave
    float osc3_freq_normal =
        parameter_default::osc3_freq_normal; // 0..1; Parameter 24, Osc 3 Frequency
    float osc3_freq_sensitive =
        parameter_default::osc3_freq_sensitive; // 0..1; Parameter 25, Osc 3 Frequency Fine
    int32_t osc3_octave = parameter_default::osc3_octave;   // 0..5; Parameter 27, Osc 3 Octave
    int32_t three_one_fm = parameter_default::three_one_fm; // 0..1; Parameter 29, Osc 3 - Osc 1 FM
    int32_t three_kb_control =
        parameter_default::three_kb_control; // 0..1; Parameter 30, Osc 3 KB Control (0 is "On")
    int32_t three_frequency =
        parameter_default::three_frequency; // 0..1; Parameter 31, Osc 3 Frequency Range (0 "Hi", 1
                                            // "Lo")
    float osc1_mix = parameter_default::osc1_mix;   // 0..1; Parameter 32, Osc 1 Volume
    int32_t osc1_on = parameter_default::osc1_on;   // 0..1; Parameter 33, Osc 1 On
    float osc2_mix = parameter_default::osc2_mix;   // 0..1; Parameter 34, Osc 2 Volume
    int32_t osc2_on = parameter_default::osc2_on;   // 0..1; Parameter 35, Osc 2 On
    float osc3_mix = parameter_default::osc3_mix;   // 0..1; Parameter 36, Osc 3 Volume
    int32_t osc3_on = parameter_default::osc3_on;   // 0..1; Parameter 37, Osc 3 On
    float noise_mix = parameter_default::noise_mix; // 0..1; Parameter 38, Noise Volume
    int32_t noise_on = parameter_default::noise_on; // 0..1; Parameter 39, Noise On
    float spacing = parameter_default::spacing;     // 0..1; Parameter 41, Spacing
    float resonance_compensation =
        parameter_default::resonance_compensation; // 0..1; Parameter 43, Resonance Compensation
    float kb_cont_amount =
        parameter_default::kb_cont_amount; // 0..1; Parameter 44, Keyboard Control Amount
    int32_t mode =
        parameter_default::mode; // 0..1; Parameter 45, Filter Mode (0 "Dual LP", 1 "HP/LP")
    float filter_sustain = parameter_default::filter_sustain; // 0..1; Parameter 48, Filter Sustain
    float filter_amount = parameter_default::filter_amount; // 0..1; Parameter 50, Amount to Filter
    float volume_sustain = parameter_default::volume_sustain; // 0..1; Parameter 53, Volume Sustain
    int32_t mw_pgm_source = parameter_default::mw_pgm_source; // 0..14; Parameter 56, MW PGM Source
    int32_t mw_pgm_dest = parameter_default::mw_pgm_dest; // 0..8; Parameter 57, MW PGM Destination
    int32_t mw_pgm_shaping =
        parameter_default::mw_pgm_shaping;                    // 0..35; Parameter 58, MW PGM Shaping
    int32_t on_pgm_source = parameter_default::on_pgm_source; // 0..14; Parameter 59, On PGM Source
    int32_t on_pgm_dest = parameter_default::on_pgm_dest; // 0..8; Parameter 60, On PGM Destination
    int32_t on_pgm_shaping =
        parameter_default::on_pgm_shaping; // 0..35; Parameter 61, On PGM Shaping
    int32_t lp_poles =
        parameter_default::lp_poles; // 0..3; Parameter 62, Low Pass Poles (step k = k+1 poles)
    int32_t hp_poles =
        parameter_default::hp_poles; // 0..3; Parameter 63, High Pass Poles (step k = k+1 poles)
    int32_t filter_circuit =
        parameter_default::filter_circuit;                    // 0..5; Parameter 64, Filter Circuit
    int32_t noise_circuit = parameter_default::noise_circuit; // 0..2; Parameter 65, Noise Circuit
    int32_t gate =
        parameter_default::gate; // 0..2; Parameter 66, Gate Source ("Legato", "On", "Retrigger")
    int32_t kb_mode = parameter_default::kb_mode; // 0..3; Parameter 67, Keyboard Mode
    int32_t osc2_freq_sensitivity =
        parameter_default::osc2_freq_sensitivity; // 0..2; Parameter 68, Osc 2 Frequency Mode
                                                  // ("Normal", "Fine", "Semitones")
    int32_t osc3_freq_sensitivity =
        parameter_default::osc3_freq_sensitivity;       // 0..2; Parameter 69, Osc 3 Frequency Mode
    int32_t glide_on = parameter_default::glide_on;     // 0..1; Parameter 70, Glide On
    int32_t release_on = parameter_default::release_on; // 0..1; Parameter 71, Release On
    float osc1_stretch =
        parameter_default::osc1_stretch; // 0..1; Parameter 72, Osc 1 Stretch (value as received;
                                         // the engine uses osc1_stretch_factor)
    float osc2_stretch = parameter_default::osc2_stretch;      // 0..1; Parameter 73, Osc 2 Stretch
    float osc3_stretch = parameter_default::osc3_stretch;      // 0..1; Parameter 74, Osc 3 Stretch
    float pitch_bend_smoothed = parameter_default::pitch_bend; // 0..1; Smoothed pitch_bend
    float mod_wheel_smoothed = parameter_default::mod_wheel;   // 0..1; Smoothed mod_wheel
    float lfo_rate_smoothed = parameter_default::lfo_rate_normal; // 0..1; Smoothed lfo_rate_normal
    float lfo_rate_hz =
        0.0f; // Hz; Free LFO rate 0.2 x 250^s of the smoothed value s (about 0.79527 by default;
              // the constructor computes it as the smoothing does)
    float lfo_rate_last_input = -1.0f; // ; Smoothed value from which lfo_rate_hz was last computed
    float fine_tune_semitones =
        0.0f; // -3..+3 semitones; Fine Tune as an offset, x*6-3 of the received value x
    float glide_rate_scaled = 0.0f;                          // 0..10; Glide Rate x*10
    float mw_amount_smoothed = parameter_default::mw_amount; // 0..1; Smoothed mw_amount
    float on_amount_smoothed = parameter_default::on_amount; // 0..1; Smoothed on_amount
    float osc1_wave_smoothed = parameter_default::osc1_wave; // 0..1; Smoothed osc1_wave
    float osc2_freq_normal_smoothed =
        parameter_default::osc2_freq_normal; // 0..1; Smoothed osc2_freq_normal
    float osc2_freq_normal_semitones =
        0.0f; // -7..+7 semitones; s*14-7 of osc2_freq_normal_smoothed
    float osc2_freq_sensitive_smoothed =
        parameter_default::osc2_freq_sensitive; // 0..1; Smoothed osc2_freq_sensitive
    float osc2_freq_sensitive_semitones =
        0.0f; // -0.7..+0.7 semitones; s*1.4-0.7 of osc2_freq_sensitive_smoothed
    int32_t osc2_freq_semitones =
        parameter_default::osc2_freq_semitones; // -7..+7 semitones; Parameter 21, Osc 2 Frequency
                                                // Semi, stored as the offset (step index - 7)
    float osc2_wave_smoothed = parameter_default::osc2_wave; // 0..1; Smoothed osc2_wave
    float osc3_freq_normal_smoothed =
        parameter_default::osc3_freq_normal; // 0..1; Smoothed osc3_freq_normal
    float osc3_freq_normal_semitones =
        0.0f; // -7..+7 semitones; s*14-7 of osc3_freq_normal_smoothed
    float osc3_freq_sensitive_smoothed =
        parameter_default::osc3_freq_sensitive; // 0..1; Smoothed osc3_freq_sensitive
    float osc3_freq_sensitive_semitones =
        0.0f; // -0.7..+0.7 semitones; s*1.4-0.7 of osc3_freq_sensitive_smoothed
    int32_t osc3_freq_semitones =
        parameter_default::osc3_freq_semitones; // -7..+7 semitones; Parameter 26, Osc 3 Frequency
                                                // Semi, stored as the offset (step index - 7)
    float osc3_wave_smoothed = parameter_default::osc3_wave; // 0..1; Smoothed osc3_wave
    float osc1_mix_smoothed = parameter_default::osc1_mix;   // 0..1; Smoothed osc1_mix
    float osc2_mix_smoothed = parameter_default::osc2_mix;   // 0..1; Smoothed osc2_mix
    float osc3_mix_smoothed = parameter_default::osc3_mix;   // 0..1; Smoothed osc3_mix
    float noise_mix_smoothed = parameter_default::noise_mix; // 0..1; Smoothed noise_mix
    float cutoff_smoothed = parameter_default::cutoff;       // 0..1; Smoothed cutoff
    float cutoff_hz = 0.0f; // Hz; Cutoff 20 x 600^s of the smoothed value s (about 2424.9 by
                            // default; the constructor computes it as the smoothing does)
    float cutoff_last_input = -1.0f; // ; Smoothed value from which cutoff_hz was last computed
    float spacing_smoothed = parameter_default::spacing; // 0..1; Smoothed spacing
    float spacing_octaves = 0.0f; // -3..+3 octaves; s*6-3 of spacing_smoothed
    float resonance_smoothed = parameter_default::resonance; // 0..1; Smoothed resonance
    float resonance_scaled = 0.0f;                           // 0..10; s*10 of resonance_smoothed
    float resonance_compensation_scaled =
        2.5f; // 0..10; Resonance Compensation x*10 of the received value x (not smoothed)
    float kb_cont_amount_smoothed =
        parameter_default::kb_cont_amount; // 0..1; Smoothed kb_cont_amount
    float filter_attack_smoothed = parameter_default::filter_attack; // 0..1; Smoothed filter_attack
    float filter_attack_seconds = 0.001f; // 0.001..10 s; 10^(4s-3) of filter_attack_smoothed
    float filter_attack_last_input =
        -1.0f; // ; Smoothed value from which filter_attack_seconds was last computed
    float filter_decay_smoothed = parameter_default::filter_decay; // 0..1; Smoothed filter_decay
    float filter_decay_seconds = 0.001f;   // 0.001..10 s; 10^(4s-3) of filter_decay_smoothed
    float filter_decay_last_input = -1.0f; // ; As above, for filter_decay_seconds
    float filter_sustain_smoothed =
        parameter_default::filter_sustain; // 0..1; Smoothed filter_sustain
    float filter_sustain_scaled = 10.0f;   // 0..10; s*10 of filter_sustain_smoothed
    float filter_release_smoothed =
        parameter_default::filter_release;   // 0..1; Smoothed filter_release
    float filter_release_seconds = 0.001f;   // 0.001..10 s; 10^(4s-3) of filter_release_smoothed
    float filter_release_last_input = -1.0f; // ; As above, for filter_release_seconds
    float filter_amount_smoothed = parameter_default::filter_amount; // 0..1; Smoothed filter_amount
    float filter_amount_scaled = 0.0f; // -5..+5; s*10-5 of filter_amount_smoothed
    float volume_attack_smoothed = parameter_default::volume_attack; // 0..1; Smoothed volume_attack
    float volume_attack_seconds = 0.001f;   // 0.001..10 s; 10^(4s-3) of volume_attack_smoothed
    float volume_attack_last_input = -1.0f; // ; As above, for volume_attack_seconds
    float volume_decay_smoothed = parameter_default::volume_decay; // 0..1; Smoothed volume_decay
    float volume_decay_seconds = 0.001f;   // 0.001..10 s; 10^(4s-3) of volume_decay_smoothed
    float volume_decay_last_input = -1.0f; // ; As above, for volume_decay_seconds
    float volume_sustain_smoothed =
        parameter_default::volume_sustain; // 0..1; Smoothed volume_sustain
    float volume_sustain_scaled = 10.0f;   // 0..10; s*10 of volume_sustain_smoothed
    float volume_release_smoothed =
        parameter_default::volume_release;   // 0..1; Smoothed volume_release
    float volume_release_seconds = 0.001f;   // 0.001..10 s; 10^(4s-3) of volume_release_smoothed
    float volume_release_last_input = -1.0f; // ; As above, for volume_release_seconds
    float master_volume_smoothed = parameter_default::master_volume; // 0..1; Smoothed master_volume
    float osc1_stretch_factor =
        1.0f; // 0.98..1.02; Osc 1 Stretch as a factor, x*0.04+0.98 of the received value x
    float osc2_stretch_factor = 1.0f; // 0.98..1.02; Osc 2 Stretch as a factor
    float osc3_stretch_factor = 1.0f; // 0.98..1.02; Osc 3 Stretch as a factor
    int32_t drift_amount =
        parameter_default::drift_amount; // 0..127; Parameter 75, Drift Amount (step index)
    float pitch_bend = parameter_default::pitch_bend; // 0..1 (0.5 centre); Parameter 1, Pitch Bend;
                                                      // also the MIDI pitch-bend wheel
    float mod_wheel =
        parameter_default::mod_wheel; // 0..1; Parameter 2, Mod Wheel; also MIDI controller 1
    float channel_pressure = 0.0f;    // 0..1; MIDI channel pressure (no host parameter)
    float lfo_rate_normal = parameter_default::lfo_rate_normal; // 0..1; Parameter 3, LFO Rate
    float osc1_wave = parameter_default::osc1_wave;             // 0..1; Parameter 17, Osc 1 Wave
    float osc2_wave = parameter_default::osc2_wave;             // 0..1; Parameter 23, Osc 2 Wave
    float osc3_wave = parameter_default::osc3_wave;             // 0..1; Parameter 28, Osc 3 Wave
    float cutoff = parameter_default::cutoff;                   // 0..1; Parameter 40, Cutoff
    float resonance = parameter_default::resonance;             // 0..1; Parameter 42, Resonance
    float filter_attack = parameter_default::filter_attack;     // 0..1; Parameter 46, Filter Attack
    float filter_decay = parameter_default::filter_decay;       // 0..1; Parameter 47, Filter Decay
    float filter_release = parameter_default::filter_release; // 0..1; Parameter 49, Filter Release
    float volume_attack = parameter_default::volume_attack;   // 0..1; Parameter 51, Volume Attack
    float volume_decay = parameter_default::volume_decay;     // 0..1; Parameter 52, Volume Decay
    float volume_release = parameter_default::volume_release; // 0..1; Parameter 54, Volume Release
    float master_volume = parameter_default::master_volume;   // 0..1; Parameter 55, Master Volume

private:
    // The acting call of smooth().
    void smoothPass();
};

// The fields keep their order and size: the engine exchange copies whole blocks.
static_assert(sizeof(ParameterBlock) == 568); // 142 fields of 4 bytes
