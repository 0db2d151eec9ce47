// Writing patch files from the real DLL: the document's tree, the texts of the
// Default sound, the renumbered keys and the failures.
#include "tests/dll/patch_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace patch_test;

namespace {

// The 70 keys in document order with the Default sound's texts; the three
// booleans are the only keys of type "boolean".
const WrittenValue kDefaultSound[] = {
    {"pitch_range", "number", "11"},
    {"lfo_rate_normal", "number", "0.250000"},
    {"lfo_rate_synced", "number", "6"},
    {"lfo_sync", "number", "0"},
    {"fine_tune", "number", "0.500000"},
    {"glide_rate", "number", "0.000000"},
    {"mw_source", "number", "0"},
    {"mw_destination", "number", "0"},
    {"mw_shaping", "number", "3"},
    {"mw_amount", "number", "0.000000"},
    {"on_source", "number", "0"},
    {"on_destination", "number", "0"},
    {"on_shaping", "number", "3"},
    {"on_amount", "number", "0.000000"},
    {"osc1_octave", "number", "2"},
    {"osc1_wave", "number", "0.000000"},
    {"one_two_sync", "number", "0"},
    {"osc2_freq_normal", "number", "0.500000"},
    {"osc2_freq_sensitive", "number", "0.500000"},
    {"osc2_octave", "number", "2"},
    {"osc2_wave", "number", "0.000000"},
    {"osc3_freq_normal", "number", "0.500000"},
    {"osc3_freq_sensitive", "number", "0.500000"},
    {"osc3_octave", "number", "2"},
    {"osc3_wave", "number", "0.000000"},
    {"three_one_fm", "number", "0"},
    {"three_kb_control", "number", "0"},
    {"three_frequency", "number", "0"},
    {"osc1_mix", "number", "0.750000"},
    {"osc1_on", "number", "1"},
    {"osc2_mix", "number", "0.750000"},
    {"osc2_on", "number", "0"},
    {"osc3_mix", "number", "0.750000"},
    {"osc3_on", "number", "0"},
    {"noise_mix", "number", "0.750000"},
    {"noise_on", "number", "0"},
    {"cutoff", "number", "0.750000"},
    {"spacing", "number", "0.500000"},
    {"resonance", "number", "0.000000"},
    {"kb_cont_amount", "number", "1.000000"},
    {"mode", "number", "0"},
    {"filter_attack", "number", "0.000000"},
    {"filter_decay", "number", "0.000000"},
    {"filter_sustain", "number", "1.000000"},
    {"filter_release", "number", "0.000000"},
    {"filter_amount", "number", "0.500000"},
    {"volume_attack", "number", "0.000000"},
    {"volume_decay", "number", "0.000000"},
    {"volume_sustain", "number", "1.000000"},
    {"volume_release", "number", "0.000000"},
    {"master_volume", "number", "0.750000"},
    {"mw_pgm_source", "number", "3"},
    {"mw_pgm_dest", "number", "0"},
    {"mw_pgm_shaping", "number", "1"},
    {"on_pgm_source", "number", "3"},
    {"on_pgm_dest", "number", "0"},
    {"on_pgm_shaping", "number", "1"},
    {"lp_poles", "number", "3"},
    {"hp_poles", "number", "0"},
    {"filter_circuit", "number", "0"},
    {"noise_circuit", "number", "0"},
    {"gate", "number", "0"},
    {"kb_mode", "number", "0"},
    {"osc2_freq_sensitivity", "boolean", "false"},
    {"osc3_freq_sensitivity", "boolean", "false"},
    {"release_on", "boolean", "true"},
    {"osc1_stretch", "number", "0.500000"},
    {"osc2_stretch", "number", "0.500000"},
    {"osc3_stretch", "number", "0.500000"},
    {"drift_amount", "number", "64"},
};

// Google Test builds a new fixture for each test, so a test starts with its own instance and its
// own file. Within one test the instance keeps every value set so far, and each call of saved()
// writes to the same path again.
class PatchWriter : public ::testing::Test {
protected:
    // Saves the instance's sound and answers the document, BOM removed.
    std::string saved() {
        // EXPECT rather than ASSERT, since ASSERT can only return from a void function. After a
        // failed save the test goes on with whatever the file holds, so later checks may fail as a
        // consequence.
        EXPECT_TRUE(instance.save(file.path()));
        return withoutBom(file.read());
    }
    Instance instance;
    TempFile file;
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

} // namespace

TEST_F(PatchWriter, DefaultSoundWritesItsTextsInParameterOrder) {
    const std::vector<WrittenValue> values = valuesOf(saved());
    // Both lists are indexed with the same i below, so a differing count has to end the test here.
    ASSERT_EQ(values.size(), std::size(kDefaultSound));
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].key, kDefaultSound[i].key) << "element " << i;
        EXPECT_EQ(values[i].type, kDefaultSound[i].type) << kDefaultSound[i].key;
        EXPECT_EQ(values[i].text, kDefaultSound[i].text) << kDefaultSound[i].key;
    }
}

TEST_F(PatchWriter, DocumentHasTheFixedTreeIndentedWithFullEndTags) {
    const std::string document = saved();
    // An XML declaration first, without a standalone attribute.
    ASSERT_EQ(document.rfind("<?xml", 0), 0u) << document.substr(0, 40);
    // Cut off before "?>", so that the two searches below see the declaration alone and cannot
    // match text further down the document.
    const std::string declaration = document.substr(0, document.find("?>"));
    EXPECT_EQ(declaration.find("standalone"), std::string::npos);
    EXPECT_NE(declaration.find("UTF-8"), std::string::npos);

    const std::vector<Tag> tags = tagsOf(document);
    // Four elements enclose or precede the values and 70 hold them, each with a start and an end
    // tag: 8 + 140 = 148. The fixed indexes into tags below rely on this count, hence ASSERT.
    ASSERT_EQ(tags.size(), 4u * 2 + 70 * 2);
    struct Expected {
        bool closing;
        std::string name;
        Attributes attributes;
        int depth;
    };
    const Expected head[] = {
        {false, "DaverizAdiro", {{"version", "1.0"}}, 0},
        {false, "DeviceNameInEnglish", {}, 1},
        {true, "DeviceNameInEnglish", {}, 1},
        {false,
         "Properties",
         {{"deviceProductID", "com.quorvane.Corvel"}, {"deviceVersion", "1.0.0"}},
         1},
        {false, "Object", {{"name", "custom_properties"}}, 2},
    };
    for (std::size_t i = 0; i < std::size(head); ++i) {
        EXPECT_EQ(tags[i].closing, head[i].closing) << i;
        EXPECT_EQ(tags[i].name, head[i].name) << i;
        // The attributes are compared as a vector, so their order counts too: deviceProductID has
        // to come before deviceVersion.
        EXPECT_EQ(tags[i].attributes, head[i].attributes) << head[i].name;
    }
    EXPECT_EQ(tags[1].text, "Quorvane Corvel");
    const Expected tail[] = {
        {true, "Object", {}, 2}, {true, "Properties", {}, 1}, {true, "DaverizAdiro", {}, 0}};
    for (std::size_t i = 0; i < std::size(tail); ++i) {
        // Counts from the end: with 148 tags and three expected ones, i = 0 is tag 145, the end
        // tag of Object, and i = 2 is the last tag, 147.
        const Tag& t = tags[tags.size() - std::size(tail) + i];
        EXPECT_TRUE(t.closing) << tail[i].name;
        EXPECT_EQ(t.name, tail[i].name);
    }

    // Every start tag begins its own line, one constant step deeper than its
    // parent; no element uses the empty-element form.
    const int step = tags[1].indent;
    EXPECT_GT(step, 0);
    int depth = 0;
    for (const Tag& t : tags) {
        EXPECT_EQ(t.name.find('/'), std::string::npos) << "empty-element form: " << t.name;
        // An end tag only takes the depth back. Its indent is not checked, so it may stand on the
        // same line as the text it ends.
        if (t.closing) {
            --depth;
            continue;
        }
        EXPECT_EQ(t.indent, depth * step) << t.name;
        if (t.name == "Value") {
            // Guards the two indexes below, which also fix the order: property first, then type.
            ASSERT_EQ(t.attributes.size(), 2u);
            EXPECT_EQ(t.attributes[0].first, "property");
            EXPECT_EQ(t.attributes[1].first, "type");
        }
        ++depth;
    }
    // Zero again means as many end tags as start tags. The count does not look at whether their
    // names pair up.
    EXPECT_EQ(depth, 0);
}

// Some keys are written with numbers that skip values. For mw_source, step 3 stays 3 but step 4
// becomes 5. For mw_pgm_shaping, step 4 stays 4, 5 becomes 7, 17 becomes 19 and 18 becomes 21, so
// 5, 6 and 20 are passed over. The cases from mw_pgm_source on expect the step number unchanged.
TEST_F(PatchWriter, RenumbersSourcesDestinationsAndShapings) {
    struct Case {
        int32_t index;
        int32_t step;
        // The highest step, not the number of steps: step / n runs from 0 to 1, and step == n is
        // the top position.
        int32_t n;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {8, 3, 4, "mw_source", "3"},          {8, 4, 4, "mw_source", "5"},
        {12, 4, 4, "on_source", "5"},         {57, 8, 8, "mw_pgm_dest", "9"},
        {57, 3, 8, "mw_pgm_dest", "3"},       {60, 4, 8, "on_pgm_dest", "5"},
        {58, 4, 35, "mw_pgm_shaping", "4"},   {58, 5, 35, "mw_pgm_shaping", "7"},
        {58, 17, 35, "mw_pgm_shaping", "19"}, {58, 18, 35, "mw_pgm_shaping", "21"},
        {61, 35, 35, "on_pgm_shaping", "38"}, {56, 14, 14, "mw_pgm_source", "14"},
        {59, 14, 14, "on_pgm_source", "14"},  {9, 5, 5, "mw_destination", "5"},
        {10, 2, 3, "mw_shaping", "2"},        {0, 23, 23, "pitch_range", "23"},
    };
    for (const Case& c : cases) {
        // Both casts are needed: as integers, 3 / 4 would set 0.
        instance.set(c.index, static_cast<float>(c.step) / static_cast<float>(c.n));
        EXPECT_EQ(writtenText(saved(), c.key), c.text) << c.key << " step " << c.step;
    }
}

TEST_F(PatchWriter, ValuesBooleansStretchesAndDrift) {
    struct Case {
        int32_t index;
        float value;
        const char* key;
        const char* text;
    };
    // Plain values are rounded to six decimals, 0.1234567 to 0.123457. Drift is written as a whole
    // number from 0 to 127, so 100 / 127 gives 100. The default sound has release_on true and
    // osc3_freq_sensitivity false, so both boolean cases show a change.
    const Case cases[] = {
        {40, 0.1234567f, "cutoff", "0.123457"},
        {71, 0.0f, "release_on", "false"},
        {72, 0.25f, "osc1_stretch", "0.250000"},
        {74, 1.0f, "osc3_stretch", "1.000000"},
        {75, 1.0f, "drift_amount", "127"},
        {75, 0.0f, "drift_amount", "0"},
        {75, 100.0f / 127.0f, "drift_amount", "100"},
        {69, 0.5f, "osc3_freq_sensitivity", "true"},
    };
    for (const Case& c : cases) {
        instance.set(c.index, c.value);
        EXPECT_EQ(writtenText(saved(), c.key), c.text) << c.key;
    }
}

TEST_F(PatchWriter, SemitonesModeWritesTheSemiStepAsANormalPosition) {
    // The three knobs get different values, so each written text tells which knob it came from.
    instance.set(19, 0.2f);       // Osc 2 Frequency
    instance.set(20, 0.9f);       // Osc 2 Frequency Fine
    instance.set(21, 10.0f / 14); // Semi step 10: +3 semitones
    instance.set(68, 1.0f);       // Semitones
    std::string document = saved();
    // The Semi step's position, 10 / 14, takes the place of the 0.2 on the frequency knob. Step 7
    // of 14 is the centre, so step 10 is three semitones up.
    EXPECT_EQ(writtenText(document, "osc2_freq_normal"), "0.714286");
    // Semitones is written as false, just as the default sound is. The key is true only for the
    // middle position, 0.5, checked further down.
    EXPECT_EQ(writtenText(document, "osc2_freq_sensitivity"), "false");
    EXPECT_EQ(writtenText(document, "osc2_freq_sensitive"), "0.900000");
    // Osc 3 keeps its own knob in Normal mode, and follows its own Semi knob.
    EXPECT_EQ(writtenText(document, "osc3_freq_normal"), "0.500000");
    // Step 0 is chosen to differ from the 0.5 just written for Osc 3's own knob.
    instance.set(26, 0.0f); // -7 semitones
    instance.set(69, 1.0f);
    EXPECT_EQ(writtenText(saved(), "osc3_freq_normal"), "0.000000");

    // The 0.2 set at the start is written again, so saving in Semitones mode converted only the
    // written text and left the parameter alone.
    instance.set(68, 0.5f); // Fine: both knobs carry their own values
    document = saved();
    EXPECT_EQ(writtenText(document, "osc2_freq_sensitivity"), "true");
    EXPECT_EQ(writtenText(document, "osc2_freq_normal"), "0.200000");
    EXPECT_EQ(writtenText(document, "osc2_freq_sensitive"), "0.900000");
}

TEST_F(PatchWriter, ReplacesAnExistingFile) {
    // Longer than the document, so a writer that overwrote the start without truncating would
    // leave a run of x behind it.
    file.write(std::string(20000, 'x'));
    const std::string document = saved();
    EXPECT_EQ(document.find("xxxx"), std::string::npos);
    // An empty file would pass the search above as well; the full count shows that a whole
    // document was written.
    EXPECT_EQ(valuesOf(document).size(), 70u);
}
