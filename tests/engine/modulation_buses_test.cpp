/*
 * Checks the value that the two modulation buses give for a sample. The expected figures follow
 * one rule: (0.89 x c + 1) x 0.565 x a x amount, cut at 1.3 from above, where a is the source's
 * value and c the shaping's; the MW bus also multiplies by the wheel. A bus is evaluated on
 * request and keeps its result until newSample(), so a test sets parameters and held values first,
 * then asks, and steps the sample before it expects a new result. The last test replaces the
 * engine with a recorder to see what a bus requests.
 */
#include "voice_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kProgrammer = 4;        // source item
constexpr int32_t kShapingProgrammer = 3; // shaping item
constexpr int32_t kFilterEnvelope = 0;    // shaping item
constexpr int32_t kPgmConstant = 1;       // source and shaping items
constexpr int32_t kPgmOff = 0;
constexpr int32_t kPgmMinusConstant = 2;

TEST(ModulationBuses, TheCasesOfConstantSources) {
    struct Case {
        std::string name;
        int32_t pgmSource, shaping, pgmShaping;
        double envelope, expected;
    };
    // With the constant source a is 1.535, so an unshaped bus gives 1.535 x 0.565 = 0.867275. The
    // cap works on the upper side only: -0.867275 x 4.471 = -3.877587 passes unchanged, the filter
    // envelope at 1 counting as a c of 3.9. Step 36 is read as 35, giving -(0.6675 + 1) x
    // 0.867275, about -1.446.
    const Case cases[] = {
        {"constant, unshaped", kPgmConstant, kShapingProgrammer, kPgmOff, 0.0, 0.867275},
        {"constant shaping is cut to the cap", kPgmConstant, kShapingProgrammer, kPgmConstant, 0.0,
         1.3},
        {"negative values are not clamped", kPgmMinusConstant, kFilterEnvelope, 0, 1.0, -3.877587},
        // Steps outside a list count as its nearest end.
        {"a PGM shaping past the list is its last, Master Vol at 0.75", kPgmMinusConstant,
         kShapingProgrammer, 36, 0.0, -(0.89 * 0.75 + 1.0) * 0.565 * 1.535},
        {"a shaping past the list is its last, Programmer (Off)", kPgmConstant, 7, 0, 0.0,
         0.867275},
        {"a shaping before the list is its first, the filter envelope", kPgmMinusConstant, -3, 0,
         1.0, -3.877587},
        {"a PGM source past the list is its last, Osc 2 (silent here)", 15, kShapingProgrammer,
         kPgmConstant, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        // Both buses share one table of expected values, which works because none of these cases
        // uses a PGM shaping step that means something different on the two lists.
        for (bool mw : {false, true}) {
            VoiceFixture f;
            ParameterBlock& p = *f.params;
            (mw ? p.mw_source : p.on_source) = kProgrammer;
            (mw ? p.mw_pgm_source : p.on_pgm_source) = c.pgmSource;
            (mw ? p.mw_shaping : p.on_shaping) = c.shaping;
            (mw ? p.mw_pgm_shaping : p.on_pgm_shaping) = c.pgmShaping;
            (mw ? p.mw_amount_smoothed : p.on_amount_smoothed) = 1.0f;
            // At 1 the wheel factor of the MW bus drops out, so it must match the On bus.
            p.mod_wheel_smoothed = 1.0f;
            f.holdFilterEnvelope(c.envelope);
            const double v = mw ? f.engine->mwBus() : f.engine->onBus();
            EXPECT_NEAR(v, c.expected, 5e-7) << c.name << (mw ? " (MW)" : " (On)");
        }
    }
}

TEST(ModulationBuses, MwBusIsSilentAtWheelZeroWhateverItsSource) {
    for (int32_t source = 0; source <= 5; ++source) {
        VoiceFixture f;
        ParameterBlock& p = *f.params;
        p.mw_source = source;
        p.mw_pgm_source = kPgmConstant;
        p.mw_amount_smoothed = 1.0f;
        p.mod_wheel_smoothed = 0.0f;
        // Nonzero values for the sources, so that only the wheel can be what makes the bus 0.
        f.engine->lfo.triangle = -1.0;
        f.engine->lfo.square = 1.225;
        f.engine->lfo.sampleHold = 0.7;
        f.engine->oscillators.hold(2, 0.9);
        EXPECT_EQ(f.engine->mwBus(), 0.0) << source;
        // The same routing with the wheel up is not silent (except the unknown item).
        f.newSample();
        // A held oscillator value lasts for one sample, so it has to be set again after the step.
        f.engine->oscillators.hold(2, 0.9);
        p.mod_wheel_smoothed = 0.5f;
        if (source <= 4) {
            EXPECT_NE(f.engine->mwBus(), 0.0) << source;
        }
    }
}

TEST(ModulationBuses, SourcesAndTheirSigns) {
    struct Case {
        std::string name;
        int32_t source, pgmSource;
        double a; // the source value the bus should have used
    };
    // LFO and oscillator states set below.
    const Case cases[] = {
        {"triangle", 0, 0, -0.5},
        {"square is never below 0", 1, 0, 0.0},
        {"OSC 3 inverted", 2, 0, -0.25},
        {"S+H", 3, 0, 0.6},
        {"PGM Filt Env", kProgrammer, 4, 0.5},
        {"PGM -Filt Env", kProgrammer, 5, -0.5},
        {"PGM S - F. Env", kProgrammer, 6, 0.8f - 0.5},
        {"PGM F. Env - S", kProgrammer, 7, 0.5 - 0.8f},
        {"PGM Vol Env", kProgrammer, 8, 0.3},
        {"PGM -Vol Env", kProgrammer, 9, -0.3},
        {"PGM S - V. Env", kProgrammer, 10, 0.6f - 0.3},
        {"PGM V. Env - S", kProgrammer, 11, 0.3 - 0.6f},
        {"PGM S+H Filt", kProgrammer, 12, 0.125},
        {"PGM Osc 1 inverted", kProgrammer, 13, -0.75},
        {"PGM Osc 2 inverted", kProgrammer, 14, 0.375},
    };
    for (const Case& c : cases) {
        VoiceFixture f;
        ParameterBlock& p = *f.params;
        SynthEngine& e = *f.engine;
        p.on_source = c.source;
        p.on_pgm_source = c.pgmSource;
        // With the PGM shaping off, c is 0 and the result is just 0.565 x a, which exposes the
        // source value.
        p.on_shaping = kShapingProgrammer;
        p.on_pgm_shaping = kPgmOff;
        p.on_amount_smoothed = 1.0f;
        p.filter_sustain_smoothed = 0.8f;
        p.volume_sustain_smoothed = 0.6f;
        e.lfo.triangle = -0.5;
        e.lfo.square = -0.025;
        e.lfo.sampleHold = 0.6;
        e.lfo.sampleHoldSmoothed = 0.125;
        f.holdFilterEnvelope(0.5);
        // Sets the volume envelope to 0.3 and hands back the filter envelope's own value, so the
        // 0.5 held just before stays in place.
        e.envelopes.hold(e.envelopes.filterValue(), 0.3);
        e.oscillators.hold(0, 0.75);
        e.oscillators.hold(1, -0.375);
        e.oscillators.hold(2, 0.25);
        EXPECT_NEAR(e.onBus(), 0.565 * c.a, 1e-7) << c.name;
    }
    VoiceFixture f;
    f.params->on_source = 1;
    f.params->on_amount_smoothed = 1.0f;
    f.params->on_pgm_shaping = kPgmOff;
    f.engine->lfo.square = 1.225;
    // Only the square's negative side is cut: 1.225 passes whole and gives 0.692125.
    EXPECT_DOUBLE_EQ(f.engine->onBus(), 0.565 * 1.225);
}

TEST(ModulationBuses, ShapingItems) {
    struct Case {
        std::string name;
        int32_t shaping, pgmShaping;
        // The two lists swap places at items 8 and 9, hence two columns. A -1.0 stands for "the
        // other bus", which the loop replaces by its held 0.2; a real c of -1 could not be written
        // here.
        double mwList, onList; // c on each bus
    };
    const Case cases[] = {
        {"velocity", 1, 0, 100 / 127.0, 100 / 127.0},
        {"pressure", 2, 0, 0.25, 0.25},
        {"PW", kShapingProgrammer, 2, (0.75 - 0.5) * 2, (0.75 - 0.5) * 2},
        {"MW", kShapingProgrammer, 3, 0.5, 0.5},
        {"note", kShapingProgrammer, 4, 64 / 127.0, 64 / 127.0},
        {"LFO rate in sync mode is the division over 19", kShapingProgrammer, 5, 19 / 19.0,
         19 / 19.0},
        {"glide is not smoothed", kShapingProgrammer, 6, 0.375, 0.375},
        {"MW Amt", kShapingProgrammer, 7, 0.625, 0.625},
        {"item 8: On Amt on the MW list", kShapingProgrammer, 8, 0.5, -1.0 /* MW bus */},
        {"item 9: On Amt on the On list", kShapingProgrammer, 9, -1.0 /* On bus */, 0.5},
        {"1 Octave", kShapingProgrammer, 10, 0.4, 0.4},
        {"2 Freq shows the fine knob outside Normal", kShapingProgrammer, 12, (0.9f - 0.5) * 2,
         (0.9f - 0.5) * 2},
        {"3 Freq shows the normal knob in Normal", kShapingProgrammer, 15, (0.1f - 0.5) * 2,
         (0.1f - 0.5) * 2},
        {"Master Vol", kShapingProgrammer, 35, 0.75, 0.75},
    };
    for (const Case& c : cases) {
        for (bool mw : {false, true}) {
            // Each parameter gets its own setting before the one under test is chosen by the
            // routing. Several are there to be ignored: oscillator 3's fine knob at 0.7 would give
            // a c of 0.4 where its normal knob at 0.1 gives -0.8.
            VoiceFixture f;
            ParameterBlock& p = *f.params;
            p.mw_source = p.on_source = 0; // triangle
            p.mw_shaping = p.on_shaping = c.shaping;
            p.mw_pgm_shaping = p.on_pgm_shaping = c.pgmShaping;
            p.mw_amount_smoothed = 0.625f;
            p.on_amount_smoothed = 0.5f;
            p.mod_wheel_smoothed = 0.5f;
            p.channel_pressure = 0.25f;
            p.pitch_bend_smoothed = 0.75f;
            p.lfo_sync = 3;
            p.lfo_rate_synced = 19;
            p.glide_rate = 0.375f;
            // Octave step 2 counts as 0.4.
            p.osc1_octave = 2;
            p.osc2_freq_sensitivity = 2;
            p.osc2_freq_sensitive_smoothed = 0.9f;
            p.osc3_freq_normal_smoothed = 0.1f;
            p.osc3_freq_sensitive_smoothed = 0.7f;
            p.master_volume_smoothed = 0.75f;
            f.pressKey(64); // at velocity 100
            // A source value of 1 leaves only the shaping and the amount in the result.
            f.engine->lfo.triangle = 1.0;
            // The other bus, where an item asks for it, is held at 0.2.
            if (mw)
                f.engine->buses.holdOn(0.2);
            else
                f.engine->buses.holdMw(0.2);
            double cValue = mw ? c.mwList : c.onList;
            if (cValue == -1.0) cValue = 0.2;
            // Velocity 100 on the On bus, for example: c = 100 / 127 = 0.787, so (0.7008 + 1) x
            // 0.565 x 0.5 is about 0.480. The MW bus has 0.625 x 0.5 = 0.3125 as its amount.
            const double amount = mw ? 0.625 * 0.5 : 0.5;
            const double v = mw ? f.engine->mwBus() : f.engine->onBus();
            EXPECT_NEAR(v, (0.89 * cValue + 1.0) * 0.565 * amount, 1e-7)
                << c.name << (mw ? " (MW)" : " (On)");
        }
    }
}

TEST(ModulationBuses, EvaluatedOncePerSample) {
    VoiceFixture f;
    ParameterBlock& p = *f.params;
    p.on_source = kProgrammer;
    // Noise makes a repeated evaluation visible, because an extra one would draw another value and
    // move the seed.
    p.on_pgm_source = 3; // "Noise": steps the shared generator
    p.on_amount_smoothed = 1.0f;
    const int32_t seed = f.engine->noiseSource.seed();
    const double first = f.engine->onBus();
    EXPECT_EQ(f.engine->onBus(), first);
    EXPECT_NE(f.engine->noiseSource.seed(), seed);
    const int32_t once = f.engine->noiseSource.seed();
    f.engine->onBus();
    EXPECT_EQ(f.engine->noiseSource.seed(), once);
    // The noise is smoothed: 4 x (1 - 0.99) of the generator's value.
    EXPECT_NEAR(f.engine->buses.onNoise(), once / 2147483647.0 * 0.04, 1e-12);
    // No shaping is chosen here, and the default routing counts as a c of 1, hence the factor
    // 1.89.
    EXPECT_NEAR(first, 0.565 * f.engine->buses.onNoise() * (0.89 * 1.0 + 1.0), 1e-12);
    f.newSample();
    f.engine->onBus();
    EXPECT_NE(f.engine->noiseSource.seed(), once);
    // The MW bus was not asked, so its noise smoother must still be at 0.
    EXPECT_EQ(f.engine->buses.mwNoise(), 0.0); // each bus has its own
}

// With each bus shaped by the other, a plain evaluation would never end. The bus that is asked
// first evaluates its partner, and the partner takes the first one's value from the sample before.
// The result therefore depends on which bus is asked first, and both orders are pinned down here.
TEST(ModulationBuses, TheBusPairResolvesWithoutRecursion) {
    // MW shaped by the On bus, On shaped by the MW bus, constant sources.
    VoiceFixture f;
    ParameterBlock& p = *f.params;
    p.mw_source = p.on_source = kProgrammer;
    p.mw_pgm_source = p.on_pgm_source = kPgmConstant;
    p.mw_shaping = p.on_shaping = kShapingProgrammer;
    p.mw_pgm_shaping = 9; // "On Bus"
    p.on_pgm_shaping = 8; // "MW Bus"
    p.mw_amount_smoothed = p.on_amount_smoothed = 0.5f;
    p.mod_wheel_smoothed = 1.0f;
    const double base = 1.535 * 0.565 * 0.5;
    // base is 0.4336375, the value of either bus with a c of 0.
    const auto shaped = [&](double c) { return std::fmin((0.89 * c + 1.0) * base, 1.3); };

    // MW asked first: On sees MW's previous value (0), MW sees On's fresh one.
    const double mw1 = f.engine->mwBus();
    const double on1 = f.engine->onBus();
    EXPECT_DOUBLE_EQ(on1, shaped(0.0));
    // on1 is 0.4336, so mw1 is (0.89 x 0.4336 + 1) x 0.4336, about 0.601.
    EXPECT_DOUBLE_EQ(mw1, shaped(on1));
    // Next sample, On asked first: MW sees On's previous value.
    f.newSample();
    const double on2 = f.engine->onBus();
    const double mw2 = f.engine->mwBus();
    EXPECT_DOUBLE_EQ(mw2, shaped(on1));
    // The chain goes on from the earlier sample: on1 gives mw2 = 0.601, and mw2 gives on2, about
    // 0.666. newSample() must therefore keep the last values for the partner to read.
    EXPECT_DOUBLE_EQ(on2, shaped(mw2));
    // Without a loop the asking bus gets the other one's fresh value.
    VoiceFixture g;
    g.params->on_source = kProgrammer;
    g.params->on_pgm_source = kPgmConstant;
    g.params->on_shaping = kShapingProgrammer;
    g.params->on_pgm_shaping = 8;
    g.params->mw_source = kProgrammer;
    g.params->mw_pgm_source = kPgmConstant;
    g.params->mw_shaping = kShapingProgrammer;
    g.params->mw_pgm_shaping = 8; // "On Amt" on the MW list: no recursion at all
    g.params->on_amount_smoothed = 0.5f;
    g.params->mw_amount_smoothed = 0.5f;
    g.params->mod_wheel_smoothed = 1.0f;
    const double on = g.engine->onBus();
    // The MW bus gives shaped(0.5), about 0.627, and the On bus about 0.675. Had it read the MW
    // bus's old 0 instead, it would stay at 0.434.
    EXPECT_DOUBLE_EQ(on, shaped(shaped(0.5)));
}

// The buses read the rest of the voice only where their routing says so, and
// in a fixed order (source before shaping): asking an oscillator renders it
// and asking the noise steps the shared generator, so an extra or reordered
// request would change the sound.
struct RecordingSources final : BusSources {
    // One character per request, in the order the requests arrive.
    std::string asked;
    NoteNode note;
    double lfoTriangle() override { return record('T'); }
    double lfoSquare() override { return record('Q'); }
    double lfoSampleHold() override { return record('H'); }
    double lfoSampleHoldSmoothed() override { return record('h'); }
    // Index 0 is written as '1', so the digits match the oscillators' names in the cases.
    double oscillator(int32_t index) override { return record(static_cast<char>('1' + index)); }
    double filterEnvelope() override { return record('F'); }
    double volumeEnvelope() override { return record('V'); }
    // Returns a reference, so the note has to be a member that outlives the call.
    const NoteNode& soundingNote() override {
        record('N');
        return note;
    }
    double nextNoise() override { return record('R'); }

private:
    // Every source gives the same 0.5; only the letters tell the requests apart.
    double record(char what) {
        asked += what;
        return 0.5;
    }
};

TEST(ModulationBuses, AskOnlyForWhatTheirRoutingReadsOncePerSample) {
    const struct {
        const char* name;
        BusSource source;
        PgmSource pgmSource;
        BusShaping shaping;
        PgmShaping pgmShaping;
        // The source's letter comes first and the shaping's second. Knobs such as glide, cutoff
        // and the sustain level are read from the parameters and leave no letter, so "PGM S - V.
        // Env" shows a single V.
        const char* asked;
    } cases[] = {
        {"triangle by velocity", BusSource::Triangle, PgmSource::Off, BusShaping::Velocity,
         PgmShaping::Off, "TN"},
        {"OSC 3 by pressure", BusSource::Osc3, PgmSource::Off, BusShaping::Pressure,
         PgmShaping::Off, "3"},
        {"S+H by the filter envelope", BusSource::SampleHold, PgmSource::Off,
         BusShaping::FilterEnvelope, PgmShaping::Off, "HF"},
        {"PGM noise, unshaped", BusSource::Programmer, PgmSource::Noise, BusShaping::Programmer,
         PgmShaping::Off, "R"},
        {"PGM Osc 1 by the note", BusSource::Programmer, PgmSource::Osc1, BusShaping::Programmer,
         PgmShaping::Note, "1N"},
        {"PGM S - V. Env by the glide knob", BusSource::Programmer,
         PgmSource::SustainMinusVolumeEnvelope, BusShaping::Programmer, PgmShaping::Glide, "V"},
        {"PGM S+H Filt by the cutoff knob", BusSource::Programmer, PgmSource::FilteredSampleHold,
         BusShaping::Programmer, PgmShaping::Cutoff, "h"},
        {"square by the filter envelope", BusSource::Square, PgmSource::Off,
         BusShaping::FilterEnvelope, PgmShaping::Off, "QF"},
    };
    for (const auto& c : cases) {
        ParameterBlock p;
        p.on_source = stepOf(c.source);
        p.on_pgm_source = stepOf(c.pgmSource);
        p.on_shaping = stepOf(c.shaping);
        p.on_pgm_shaping = stepOf(c.pgmShaping);
        p.on_amount_smoothed = 1.0f;
        // Fresh buses for each case, so no value held for an earlier one can hide a request.
        ModulationBuses buses;
        RecordingSources sources;
        const double first = buses.on(p, sources);
        EXPECT_EQ(sources.asked, c.asked) << c.name;
        EXPECT_EQ(buses.on(p, sources), first) << c.name;
        EXPECT_EQ(sources.asked, c.asked) << c.name << ": held for the rest of the sample";
        buses.newSample();
        buses.on(p, sources);
        // The same requests have to follow again in the same order, so "TN" grows to "TNTN".
        EXPECT_EQ(sources.asked, std::string(c.asked) + c.asked) << c.name << ": asked again";
        EXPECT_FALSE(buses.mwTaken()) << c.name << ": the other bus is not evaluated";
    }
}

} // namespace
