// Reading patch files in the real DLL: round trips through a second instance,
// the product identifier, the key table with its renumbering, the trace, and
// documents that are broken, huge or hostile.
#include "tests/dll/patch_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace patch_test;

namespace {

constexpr float kSixDecimals = 5e-7f;

class PatchReader : public ::testing::Test {
protected:
    // Loads a document of the given Value elements into the instance.
    bool load(const std::vector<std::pair<std::string, std::string>>& values,
              const std::string& productId = "com.quorvane.Corvel") {
        file.write(patchDocument(values, productId));
        return instance.load(file.path());
    }
    bool loadText(const std::string& text) {
        file.write(text);
        return instance.load(file.path());
    }
    // Applies text as the reader does, whatever its answer: the bar's arrow
    // steps to it once the bar browses the file's folder, which holds only it.
    void playText(const std::string& text) {
        if (!browsing) {
            file.write(patchDocument({})); // names the instrument, sets nothing
            ASSERT_TRUE(instance.load(file.path()));
            browsing = true;
        }
        file.write(text);
        instance.stepToNextFile();
    }
    Instance instance;
    TempFile file;
    bool browsing = false;
};

// The parameters a file carries: all but the wheels, the Semi knobs,
// Resonance Compensation and Glide On.
bool written(int32_t index) {
    return index != 1 && index != 2 && index != 21 && index != 26 && index != 43 && index != 70;
}

} // namespace

TEST_F(PatchReader, WrittenSoundReadsBackThroughASecondInstance) {
    Instance source;
    // Every parameter away from its default: stepped ones to some other step,
    // continuous ones to values with more than six decimals.
    const std::pair<int32_t, float> sound[] = {
        {0, 5.0f / 23}, {3, 0.8123456f},  {4, 13.0f / 19},  {5, 2.0f / 3},    {6, 0.31f},
        {7, 0.42f},     {8, 4.0f / 4},    {9, 3.0f / 5},    {10, 1.0f / 3},   {11, 0.66f},
        {12, 2.0f / 4}, {13, 5.0f / 5},   {14, 0.0f},       {15, 0.125f},     {16, 4.0f / 5},
        {17, 0.9f},     {18, 1.0f},       {19, 0.3333333f}, {20, 0.7f},       {22, 0.0f},
        {23, 0.45f},    {24, 0.61f},      {25, 0.39f},      {27, 5.0f / 5},   {28, 0.05f},
        {29, 1.0f},     {30, 1.0f},       {31, 1.0f},       {32, 0.1f},       {33, 0.0f},
        {34, 0.2f},     {35, 1.0f},       {36, 0.3f},       {37, 1.0f},       {38, 0.4f},
        {39, 1.0f},     {40, 0.1234567f}, {41, 0.9f},       {42, 0.77f},      {44, 0.25f},
        {45, 1.0f},     {46, 0.01f},      {47, 0.02f},      {48, 0.03f},      {49, 0.04f},
        {50, 0.95f},    {51, 0.06f},      {52, 0.07f},      {53, 0.08f},      {54, 0.09f},
        {55, 0.5f},     {56, 14.0f / 14}, {57, 8.0f / 8},   {58, 18.0f / 35}, {59, 7.0f / 14},
        {60, 4.0f / 8}, {61, 5.0f / 35},  {62, 1.0f / 3},   {63, 2.0f / 3},   {64, 5.0f / 5},
        {65, 2.0f / 2}, {66, 1.0f / 2},   {67, 3.0f / 3},   {68, 0.5f},       {69, 0.5f},
        {71, 0.0f},     {72, 0.2f},       {73, 0.3f},       {74, 0.7f},       {75, 99.0f / 127},
    };
    for (const auto& [index, value] : sound)
        source.set(index, value);
    ASSERT_TRUE(source.save(file.path()));

    Instance target;
    EXPECT_TRUE(target.load(file.path()));
    for (int32_t index = 0; index < 76; ++index) {
        if (!written(index)) continue;
        EXPECT_NEAR(target.get(index), source.get(index), kSixDecimals) << "parameter " << index;
    }
    // The controls follow: selectors, switches and knobs.
    EXPECT_TRUE(controlsShowTheirValues(target));
}

TEST_F(PatchReader, EveryShapingStepSurvivesTheRenumbering) {
    Instance target;
    for (int32_t step = 0; step <= 35; ++step) {
        instance.set(58, static_cast<float>(step) / 35);
        instance.set(61, static_cast<float>(35 - step) / 35);
        ASSERT_TRUE(instance.save(file.path()));
        ASSERT_TRUE(target.load(file.path()));
        EXPECT_EQ(target.get(58), instance.get(58)) << "step " << step;
        EXPECT_EQ(target.get(61), instance.get(61)) << "step " << 35 - step;
    }
}

TEST_F(PatchReader, SemitonesModeComesBackAsTheEquivalentNormalPosition) {
    Instance source;
    source.set(21, 10.0f / 14); // +3 semitones
    source.set(68, 1.0f);       // Semitones
    ASSERT_TRUE(source.save(file.path()));
    instance.set(68, 0.5f);
    ASSERT_TRUE(instance.load(file.path()));
    EXPECT_EQ(instance.get(68), 0.0f); // Normal
    EXPECT_NEAR(instance.get(19), 10.0f / 14, kSixDecimals);
    EXPECT_EQ(instance.get(21), 0.5f); // the Semi knob itself is not in the file
}

TEST_F(PatchReader, FileNumbersBecomeNormalizedValues) {
    struct Case {
        const char* key;
        const char* text;
        int32_t index;
        float expected;
    };
    const Case cases[] = {
        {"pitch_range", "11", 0, 11.0f / 23},
        {"mw_source", "5", 8, 1.0f},    // Programmer, step 4
        {"mw_source", "4", 8, 1.0f},    // never written: stays 4
        {"on_pgm_dest", "9", 60, 1.0f}, // Master Vol, step 8
        {"mw_pgm_shaping", "21", 58, 18.0f / 35},
        {"mw_pgm_shaping", "7", 58, 5.0f / 35},
        {"mw_pgm_shaping", "4", 58, 4.0f / 35},
        {"mw_pgm_shaping", "6", 58, 6.0f / 35}, // never written: stays
        {"on_pgm_shaping", "20", 61, 18.0f / 35},
        {"mw_pgm_source", "14", 56, 1.0f},
        {"osc2_freq_sensitivity", "true", 68, 0.5f},
        {"osc2_freq_sensitivity", "false", 68, 0.0f},
        {"osc2_freq_sensitivity", "1", 68, 0.5f},
        {"osc2_freq_sensitivity", "2", 68, 1.0f},
        {"osc2_freq_sensitivity", "0", 68, 0.0f},
        {"release_on", "false", 71, 0.0f},
        {"drift_amount", "127", 75, 1.0f},
        {"drift_amount", "64", 75, 64.0f / 127},
        {"osc2_freq_semitones", "3", 21, 10.0f / 14},
        {"osc3_freq_semitones", "-7", 26, 0.0f},
        {"cutoff", " 0.5\n", 40, 0.5f},
        {"cutoff", "\t0.25\r", 40, 0.25f},
        {"cutoff", "0.3 trailing words", 40, 0.3f},
        {"spacing", "True", 41, 0.0f},
        {"spacing", "words", 41, 0.0f},
        // Keys that are read though never written.
        {"pitch_bend", "0.25", 1, 0.25f},
        {"mod_wheel", "0.75", 2, 0.75f},
        {"resonance_compensation", "0.6", 43, 0.6f},
        {"glide_on", "1", 70, 1.0f},
    };
    for (const Case& c : cases) {
        instance.set(c.index, 0.5f); // somewhere else first
        if (c.expected == instance.get(c.index)) instance.set(c.index, 0.0f);
        EXPECT_TRUE(load({{c.key, c.text}})) << c.key << " " << c.text;
        EXPECT_NEAR(instance.get(c.index), c.expected, kSixDecimals) << c.key << " " << c.text;
    }
}

TEST_F(PatchReader, AppliedValuesTellTheHostAndMoveTheControls) {
    EXPECT_TRUE(load({{"cutoff", "0.2"}, {"mw_pgm_dest", "9"}}));
    const auto automations = instance.host.callsOf(audioMasterAutomate);
    ASSERT_EQ(automations.size(), 2u);
    EXPECT_EQ(automations[0].index, 40);
    EXPECT_FLOAT_EQ(automations[0].opt, 0.2f);
    EXPECT_EQ(automations[1].index, 57);
    EXPECT_FLOAT_EQ(automations[1].opt, 1.0f);
    EXPECT_TRUE(controlsShowTheirValues(instance));
}

TEST_F(PatchReader, OnlyTheExactProductIdentifierAnswersTrue) {
    const char* others[] = {"com.quorvane.Corvel ", "COM.QUORVANE.CORVEL", "com.other.Device", ""};
    // The values are applied all the same, as the arrows show; the dialog
    // undoes a false answer.
    for (const char* other : others) {
        instance.set(40, 0.75f);
        EXPECT_FALSE(load({{"cutoff", "0.1"}}, other)) << '"' << other << '"';
        EXPECT_EQ(instance.get(40), 0.75f) << "put back";
        playText(patchDocument({{"cutoff", "0.1"}}, other));
        EXPECT_NEAR(instance.get(40), 0.1f, kSixDecimals);
    }
    const std::string unnamed =
        "<DaverizAdiro><Value property=\"cutoff\">0.2</Value></DaverizAdiro>";
    EXPECT_FALSE(loadText(unnamed));
    playText(unnamed);
    EXPECT_NEAR(instance.get(40), 0.2f, kSixDecimals);

    // A later Properties with the identifier counts; a later other one does
    // not clear it.
    EXPECT_TRUE(loadText("<r><Properties deviceProductID=\"x\"/>"
                         "<Properties deviceProductID=\"com.quorvane.Corvel\"/>"
                         "<Properties deviceProductID=\"y\"/></r>"));
}

TEST_F(PatchReader, TextsBelongToTheLastKeyRead) {
    instance.set(40, 0.75f);
    instance.set(41, 0.5f);
    instance.set(42, 0.0f);
    EXPECT_TRUE(loadText("<DaverizAdiro><Properties deviceProductID=\"com.quorvane.Corvel\">"
                         "<Value property=\"Cutoff\">0.1</Value>"      // wrong case: nothing
                         "<Value property=\"unknown_key\">0.1</Value>" // not a key: nothing
                         "<Value property=\"spacing\" type=\"number\"></Value>" // no text
                         "<Value property=\"resonance\">0.3</Value>"
                         "<Value>0.4</Value>"                        // still resonance
                         "<Value property=\"resonance\">0.6</Value>" // last one wins
                         "</Properties></DaverizAdiro>"));
    EXPECT_EQ(instance.get(40), 0.75f);
    EXPECT_EQ(instance.get(41), 0.5f);
    EXPECT_NEAR(instance.get(42), 0.6f, kSixDecimals);
    // Keys the file lacks keep their values.
    EXPECT_EQ(instance.get(55), 0.75f);
}

TEST_F(PatchReader, TraceHasOneLinePerElementAttributeAndText) {
    DebugOutput output;
    EXPECT_TRUE(loadText("<?xml version=\"1.0\"?>\n"
                         "<DaverizAdiro version=\"1.0\">\n"
                         " <DeviceNameInEnglish>Quorvane Corvel</DeviceNameInEnglish>\n"
                         " <Properties deviceProductID=\"com.quorvane.Corvel\">\n"
                         "  <Value property=\"cutoff\" type=\"number\"> \t0.5\n </Value>\n"
                         " </Properties>\n"
                         "</DaverizAdiro>\n"));
    const std::vector<std::wstring> expected = {
        L"Element: DaverizAdiro\n",
        L"Attr: version=\"1.0\"\n",
        L"Element: DeviceNameInEnglish\n",
        L"Property: , Value: >Quorvane Corvel<\n",
        L"Element: Properties\n",
        L"Attr: deviceProductID=\"com.quorvane.Corvel\"\n",
        L"Element: Value\n",
        L"Attr: property=\"cutoff\"\n",
        L"Attr: type=\"number\"\n",
        L"Property: cutoff, Value: >0.5<\n",
    };
    // Wine's own components may print too; ours are the lines of this shape.
    std::vector<std::wstring> ours;
    for (const std::wstring& line : DebugOutput::lines())
        if (line.rfind(L"Element: ", 0) == 0 || line.rfind(L"Attr: ", 0) == 0 ||
            line.rfind(L"Property: ", 0) == 0)
            ours.push_back(line);
    EXPECT_EQ(ours, expected);
    EXPECT_NEAR(instance.get(40), 0.5f, kSixDecimals);
}

TEST_F(PatchReader, LongTextsAreTracedCutAndStillApplied) {
    DebugOutput output;
    const std::string longNumber = "0.25" + std::string(200000, '0');
    const std::string longKey(5000, 'k');
    EXPECT_TRUE(loadText("<r deviceProductID=\"com.quorvane.Corvel\">"
                         "<Value property=\"" +
                         longKey +
                         "\">0.9</Value>"
                         "<Value property=\"cutoff\">" +
                         longNumber + "</Value></r>"));
    EXPECT_NEAR(instance.get(40), 0.25f, kSixDecimals);
    bool sawLongAttribute = false, sawLongText = false;
    for (const std::wstring& line : DebugOutput::lines()) {
        EXPECT_LE(line.size(), 799u);
        if (line.rfind(L"Attr: property=\"kkkk", 0) == 0) sawLongAttribute = line.size() == 799;
        if (line.rfind(L"Property: cutoff, Value: >0.25000", 0) == 0)
            sawLongText = line.size() == 799;
    }
    EXPECT_TRUE(sawLongAttribute);
    EXPECT_TRUE(sawLongText);
}

TEST_F(PatchReader, BrokenDocumentsFailCleanly) {
    struct Case {
        const char* what;
        std::string text;
        bool answer;
        float cutoff; // Cutoff afterwards; it starts at 0.75
    };
    const Case cases[] = {
        {"empty", "", false, 0.75f},
        {"garbage", "this is not a patch at all", false, 0.75f},
        {"binary", std::string("\x00\xff\xfe\x01\x02<<>>", 9), false, 0.75f},
        {"document type",
         "<!DOCTYPE r [<!ENTITY e \"0.1\">]><r deviceProductID=\"com.quorvane.Corvel\">"
         "<Value property=\"cutoff\">&e;</Value></r>",
         false, 0.75f},
        {"cut after the identifier",
         "<r deviceProductID=\"com.quorvane.Corvel\"><Value property=\"cutoff\">0.3</Value>"
         "<Value property=\"cutoff\"",
         true, 0.3f},
        // The end of the input after the identifier answers true, whatever
        // way the platform's reader ends it; the cut text is not applied.
        {"cut inside a text",
         "<r deviceProductID=\"com.quorvane.Corvel\"><Value property=\"cutoff\">0.3</Value>"
         "<Value property=\"resonance\">0.5",
         true, 0.3f},
        // Files that once took the whole host down inside the platform's
        // reader, when the open dialog auditioned them.
        {"only a byte-order mark", "\xEF\xBB\xBF", false, 0.75f},
        {"a byte-order mark and <", "\xEF\xBB\xBF<", false, 0.75f},
        {"<?xml", "<?xml", false, 0.75f},
        {"exactly the declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false, 0.75f},
        {"a comment of 384 KB",
         "<r deviceProductID=\"com.quorvane.Corvel\"><Value property=\"cutoff\">0.3</Value><!--" +
             std::string(384 << 10, 'c') + "--></r>",
         false, 0.75f},
        {"mismatched tags",
         "<r><Value property=\"cutoff\">0.2</Value></x><Value property=\"cutoff\">0.9</Value></r>",
         false, 0.2f},
    };
    // The answer shows in the dialog, which puts the sound back after a
    // failure; what the reader applied shows when the arrows play the file.
    // No case sets Resonance completely: it stays at 0.25.
    for (const Case& c : cases) {
        instance.set(40, 0.75f);
        instance.set(42, 0.25f);
        EXPECT_EQ(loadText(c.text), c.answer) << c.what;
        EXPECT_NEAR(instance.get(40), c.answer ? c.cutoff : 0.75f, kSixDecimals) << c.what;
        EXPECT_EQ(instance.get(42), 0.25f) << c.what;
        instance.set(40, 0.75f);
        instance.host.clearCalls();
        playText(c.text);
        EXPECT_NEAR(instance.get(40), c.cutoff, kSixDecimals) << c.what;
        EXPECT_EQ(instance.get(42), 0.25f) << c.what;
        // At most one notification for each Value element of the file.
        std::size_t values = 0;
        for (std::size_t at = c.text.find("<Value"); at != std::string::npos;
             at = c.text.find("<Value", at + 1))
            ++values;
        EXPECT_LE(instance.host.callsOf(audioMasterAutomate).size(), values) << c.what;
    }
}

// Played by the arrow, which waits for nothing but the reader: files far
// larger than a patch answer at once and apply nothing, and a file just
// under the size limit is read within the same second.
TEST_F(PatchReader, LargeFilesAreDoneWithinASecond) {
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    const std::string head = "<r deviceProductID=\"com.quorvane.Corvel\">";
    const std::string value = "<Value property=\"cutoff\">0.3</Value>\n";
    auto values = [&](std::size_t bytes) {
        std::string text;
        text.reserve(bytes + value.size());
        while (text.size() < bytes)
            text += value;
        return text;
    };
    const std::string fifty = values(50 * kMegabyte);
    struct Case {
        const char* what;
        std::string text;
        float cutoff; // Cutoff afterwards; it starts at 0.75
    };
    const Case cases[] = {
        {"a valid 50 MB file", head + fifty + "</r>", 0.75f},
        {"a 50 MB file cut inside a text", head + fifty + "<Value property=\"cutoff\">0.2", 0.75f},
        {"a 50 MB comment", head + "<!--" + std::string(50 * kMegabyte, 'c') + "--></r>", 0.75f},
        {"a file just under the size limit", head + values(kMegabyte - kMegabyte / 16) + "</r>",
         0.3f},
        {"texts for one key just under the size limit",
         head + "<Value property=\"cutoff\">" +
             [] {
                 std::string texts;
                 while (texts.size() < kMegabyte - kMegabyte / 16)
                     texts += "0.3<b/>";
                 return texts;
             }() +
             "</Value></r>",
         0.3f},
    };
    playText(patchDocument({})); // the bar browses the file's folder from here on
    for (const Case& c : cases) {
        instance.set(40, 0.75f);
        const DWORD start = GetTickCount();
        playText(c.text);
        EXPECT_LT(GetTickCount() - start, 1000u) << c.what;
        EXPECT_NEAR(instance.get(40), c.cutoff, kSixDecimals) << c.what;
    }
}

TEST_F(PatchReader, ThousandsOfElementsAndDeepNesting) {
    std::string many = "<r deviceProductID=\"com.quorvane.Corvel\">";
    for (int i = 0; i < 20000; ++i)
        many += "<Value property=\"cutoff\">0." + std::to_string(i % 10) + "</Value>";
    many += "<Value property=\"cutoff\">0.55</Value></r>";
    EXPECT_TRUE(loadText(many));
    EXPECT_NEAR(instance.get(40), 0.55f, kSixDecimals);

    std::string deep =
        "<r deviceProductID=\"com.quorvane.Corvel\"><Value property=\"spacing\">0.15</Value>";
    for (int i = 0; i < 5000; ++i)
        deep += "<n>";
    deep += "<Value property=\"resonance\">0.35</Value>";
    for (int i = 0; i < 5000; ++i)
        deep += "</n>";
    deep += "</r>";
    EXPECT_TRUE(loadText(deep));
    EXPECT_NEAR(instance.get(41), 0.15f, kSixDecimals);
}

TEST_F(PatchReader, ReadsWhatOtherWritersChoose) {
    // Byte-order mark, CR LF line ends, tabs, single quotes and the
    // empty-element form are the writer's own choices; all of them are read.
    const std::string text =
        "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\r\n"
        "<DaverizAdiro version='1.0'>\r\n"
        "\t<DeviceNameInEnglish/>\r\n"
        "\t<Properties deviceProductID='com.quorvane.Corvel' deviceVersion='1.0.0'>\r\n"
        "\t\t<Object name='custom_properties'>\r\n"
        "\t\t\t<Value property='cutoff' type='number'>0.125000</Value>\r\n"
        "\t\t\t<Value property='lp_poles' type='number'>1</Value>\r\n"
        "\t\t</Object>\r\n"
        "\t</Properties>\r\n"
        "</DaverizAdiro>\r\n";
    EXPECT_TRUE(loadText(text));
    EXPECT_EQ(instance.get(40), 0.125f);
    EXPECT_NEAR(instance.get(62), 1.0f / 3, kSixDecimals);
}
