// The patch file functions over stand-in sources and sinks: which of a
// source's answers the writer uses for each kind of parameter, that a missing
// answer fails the write, and that the reader hands the sink each value in
// file order.
#include "params/parameters.h"
#include "patch/patch_reader.h"
#include "patch/patch_screen.h"
#include "patch/patch_writer.h"
#include "tests/support/temp_patch_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every parameter shows step 0 and value 0 unless told otherwise; a parameter
// in `missing` has nothing to read.
class StandInSource final : public PatchSource {
public:
    std::map<int32_t, PatchValue> shown;
    int32_t missing = -1;

    bool patchValue(int32_t index, PatchValue& value) const override {
        if (index == missing) return false;
        const auto it = shown.find(index);
        value = it != shown.end() ? it->second : PatchValue{};
        return true;
    }
};

class RecordingSink final : public PatchSink {
public:
    std::vector<std::pair<int32_t, float>> applied;
    void applyPatchValue(int32_t index, float value) override {
        applied.emplace_back(index, value);
    }
};

// The text the document gives parameter index, or "" when it has none.
std::string writtenText(const std::string& document, int32_t index) {
    const std::string key = std::string("property=\"") + parameterPatchKey(index) + "\"";
    const std::size_t at = document.find(key);
    if (at == std::string::npos) return "";
    const std::size_t start = document.find('>', at) + 1;
    return document.substr(start, document.find('<', start) - start);
}

PatchValue step(int32_t n) {
    return {true, n, 0.0f};
}
PatchValue level(float value) {
    return {false, 0, value};
}

} // namespace

TEST(PatchWriterOverASource, UsesTheSourcesStepOrValueAsEachParameterIsWritten) {
    struct Case {
        const char* what;
        std::map<int32_t, PatchValue> shown;
        int32_t index;
        const char* text;
    };
    const Case cases[] = {
        {"a level", {{param::cutoff, level(0.25f)}}, param::cutoff, "0.250000"},
        {"a step, renumbered", {{param::mw_source, step(4)}}, param::mw_source, "5"},
        {"the drift's level in 127ths",
         {{param::drift_amount, level(0.5f)}},
         param::drift_amount,
         "64"},
        {"a boolean at step 1", {{param::release_on, step(1)}}, param::release_on, "true"},
        {"a boolean at step 0", {{param::release_on, step(0)}}, param::release_on, "false"},
        // The Frequency knob in Normal mode writes its own level; in
        // Semitones mode the Semi knob's step over 14 instead.
        {"a frequency in Normal mode",
         {{param::osc2_freq_normal, level(0.3f)}, {param::osc2_freq_semitones, step(7)}},
         param::osc2_freq_normal,
         "0.300000"},
        {"a frequency in Semitones mode",
         {{param::osc3_freq_normal, level(0.3f)},
          {param::osc3_freq_sensitivity, step(2)},
          {param::osc3_freq_semitones, step(7)}},
         param::osc3_freq_normal,
         "0.500000"},
    };
    for (const Case& c : cases) {
        TempPatchFile file("kinds");
        StandInSource source;
        source.shown = c.shown;
        ASSERT_TRUE(writePatchFile(file.path(), source)) << c.what;
        EXPECT_EQ(writtenText(file.text(), c.index), c.text) << c.what;
    }
}

TEST(PatchWriterOverASource, FailsWhenTheSourceLacksAValueItNeeds) {
    // The Semi knobs are not written, yet a Frequency knob cannot be written
    // without its Semi knob and its mode switch.
    for (const int32_t missing : {int32_t{param::pitch_range}, int32_t{param::osc2_freq_semitones},
                                  int32_t{param::osc3_freq_sensitivity}}) {
        TempPatchFile file("missing");
        StandInSource source;
        source.missing = missing;
        EXPECT_FALSE(writePatchFile(file.path(), source)) << missing;
    }
    TempPatchFile file("complete");
    EXPECT_TRUE(writePatchFile(file.path(), StandInSource{}));
    EXPECT_FALSE(writePatchFile(nullptr, StandInSource{}));
}

TEST(PatchReaderIntoASink, HandsTheSinkEachKnownValueInFileOrder) {
    TempPatchFile file("read");
    file.write("<DaverizAdiro version=\"1.0\">"
               "<Properties deviceProductID=\"com.quorvane.Corvel\" deviceVersion=\"1.0.0\">"
               "<Object name=\"custom_properties\">"
               "<Value property=\"resonance\" type=\"number\">0.5</Value>"
               "<Value property=\"no_such_key\" type=\"number\">0.7</Value>"
               "<Value property=\"release_on\" type=\"boolean\">true</Value>"
               "<Value property=\"cutoff\" type=\"number\"> 0.25\n</Value>"
               "</Object></Properties></DaverizAdiro>");
    RecordingSink sink;
    EXPECT_TRUE(readPatchFile(file.path(), sink));
    const std::vector<std::pair<int32_t, float>> expected = {
        {param::resonance, 0.5f}, {param::release_on, 1.0f}, {param::cutoff, 0.25f}};
    EXPECT_EQ(sink.applied, expected);

    // Another device's file is still applied, but answers false.
    TempPatchFile other("other");
    other.write("<DaverizAdiro><Properties deviceProductID=\"com.example.Other\">"
                "<Value property=\"cutoff\">0.5</Value></Properties></DaverizAdiro>");
    RecordingSink otherSink;
    EXPECT_FALSE(readPatchFile(other.path(), otherSink));
    EXPECT_EQ(otherSink.applied, (std::vector<std::pair<int32_t, float>>{{param::cutoff, 0.5f}}));

    RecordingSink none;
    EXPECT_FALSE(readPatchFile(nullptr, none));
    EXPECT_TRUE(none.applied.empty());
}

// Paths that name no file to make or to read fail cleanly: nothing is
// created, nothing is handed to the sink.
TEST(PatchFilesAtBadPaths, FailWithoutMakingOrApplyingAnything) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring absent =
        std::wstring(temp) + L"corvel_no_such_folder_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring folder = absent + L"_dir";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));

    struct Case {
        const char* what;
        std::wstring path;
    };
    const Case cases[] = {
        {"a folder that does not exist", absent + L"\\sound.repatch"},
        {"an empty path", L""},
        {"a folder in place of the file", folder},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(writePatchFile(c.path.c_str(), StandInSource{})) << c.what;
        RecordingSink sink;
        EXPECT_FALSE(readPatchFile(c.path.c_str(), sink)) << c.what;
        EXPECT_TRUE(sink.applied.empty()) << c.what;
    }
    EXPECT_EQ(GetFileAttributesW(absent.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing created";
    TempPatchFile never("never_written");
    RecordingSink sink;
    EXPECT_FALSE(readPatchFile(never.path(), sink)) << "a file that does not exist";
    EXPECT_TRUE(sink.applied.empty());
    RemoveDirectoryW(folder.c_str());
}

namespace {

using Applied = std::vector<std::pair<int32_t, float>>;

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr const char* kBom = "\xEF\xBB\xBF";

// The head of a patch up to and including the identifier's element.
std::string patchHead(const char* productId = "com.quorvane.Corvel") {
    return std::string(kDeclaration) +
           "\r\n<DaverizAdiro version=\"1.0\">\r\n"
           "  <DeviceNameInEnglish>Quorvane Corvel</DeviceNameInEnglish>\r\n"
           "  <Properties deviceProductID=\"" +
           productId + "\" deviceVersion=\"1.0.0\">\r\n    <Object name=\"custom_properties\">";
}

std::string valueElement(const char* key, const char* text) {
    return std::string("\r\n      <Value property=\"") + key + "\" type=\"number\">" + text +
           "</Value>";
}

constexpr const char* kPatchTail = "\r\n    </Object>\r\n  </Properties>\r\n</DaverizAdiro>\r\n";

// Three values, the middle one a level with several digits to cut into.
std::string threeValuePatch() {
    return patchHead() + valueElement("pitch_range", "11") + valueElement("resonance", "0.312500") +
           valueElement("osc3_mix", "0.750000") + kPatchTail;
}
const Applied kThreeValues = {
    {param::pitch_range, 11.0f / 23.0f}, {param::resonance, 0.3125f}, {param::osc3_mix, 0.75f}};

struct Reading {
    bool answer = false;
    Applied applied;
};

Reading readText(const std::string& text) {
    TempPatchFile file("screen");
    file.write(text);
    RecordingSink sink;
    Reading reading;
    reading.answer = readPatchFile(file.path(), sink);
    reading.applied = sink.applied;
    return reading;
}

} // namespace

// Small files that used to crash the platform's reader, files that end early,
// and hostile files that already behaved: each answers as the reader must
// and applies only what it may.
TEST(PatchReaderAtTheEdges, AnswersEachMalformedOrCutFileAndAppliesOnlyCompleteValues) {
    const std::string head = patchHead();
    const std::string comment(384 << 10, 'c');
    struct Case {
        const char* what;
        std::string text;
        bool answer;
        Applied applied;
    };
    const Case cases[] = {
        {"an empty file", "", false, {}},
        {"only a byte-order mark", kBom, false, {}},
        {"a byte-order mark and <", std::string(kBom) + "<", false, {}},
        {"<?x", "<?x", false, {}},
        {"<?xm", "<?xm", false, {}},
        {"<?xml", "<?xml", false, {}},
        {"exactly the declaration", kDeclaration, false, {}},
        {"the declaration and a line end", std::string(kDeclaration) + "\r\n", false, {}},
        {"a byte-order mark and the declaration", std::string(kBom) + kDeclaration, false, {}},
        {"a declaration cut inside", "<?xml version=\"1.0\" enc", false, {}},
        {"text before the root", "cutoff 0.5", false, {}},
        {"a comment of 384 KB before the root",
         std::string(kDeclaration) + "<!--" + comment + "-->" +
             threeValuePatch().substr(std::strlen(kDeclaration)),
         false,
         {}},
        {"a comment of 384 KB inside the values",
         head + valueElement("resonance", "0.5") + "<!--" + comment + "-->" + kPatchTail,
         false,
         {}},
        {"a comment of 384 KB cut at the end", head + "<!--" + comment, false, {}},
        {"a document type declaration",
         std::string(kDeclaration) + "<!DOCTYPE DaverizAdiro>" +
             threeValuePatch().substr(std::strlen(kDeclaration)),
         false,
         {}},
        {"an entity bomb",
         std::string(kDeclaration) +
             "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
             "<DaverizAdiro><Value property=\"cutoff\">&b;</Value></DaverizAdiro>",
         false,
         {}},
        // What the reader itself allows stays allowed.
        {"a whole patch", threeValuePatch(), true, kThreeValues},
        {"a whole patch after a byte-order mark", kBom + threeValuePatch(), true, kThreeValues},
        {"a whole patch without a declaration",
         threeValuePatch().substr(std::strlen(kDeclaration) + std::strlen("\r\n")), true,
         kThreeValues},
        {"a short comment before the root",
         std::string(kDeclaration) + "\n<!-- saved -->\n" +
             threeValuePatch().substr(std::strlen(kDeclaration)),
         true, kThreeValues},
        {"another device's patch",
         patchHead("com.example.Other") + valueElement("resonance", "0.5") + kPatchTail,
         false,
         {{param::resonance, 0.5f}}},
        {"a key twice, the last one winning",
         head + valueElement("resonance", "0.25") + valueElement("resonance", "0.5") + kPatchTail,
         true,
         {{param::resonance, 0.25f}, {param::resonance, 0.5f}}},
        {"no values at all", head + kPatchTail, true, {}},
        // The end of the input after the identifier: the device flag, and a
        // text the end cuts off is not applied.
        {"only whitespace after the identifier", head + "\r\n   \r\n", true, {}},
        {"cut after the identifier", head, true, {}},
        {"cut inside a value's text",
         head + valueElement("pitch_range", "11") + "\r\n      <Value property=\"resonance\">0.31",
         true,
         {{param::pitch_range, 11.0f / 23.0f}}},
        {"cut right after a value's text",
         head + "\r\n      <Value property=\"resonance\">0.3125",
         true,
         {}},
        {"cut inside a value's end tag",
         head + "\r\n      <Value property=\"resonance\">0.3125</Val",
         true,
         {}},
        {"cut after a value's end tag",
         head + "\r\n      <Value property=\"resonance\">0.3125</Value>",
         true,
         {{param::resonance, 0.3125f}}},
    };
    for (const Case& c : cases) {
        const Reading reading = readText(c.text);
        EXPECT_EQ(reading.answer, c.answer) << c.what;
        EXPECT_EQ(reading.applied, c.applied) << c.what;
    }
}

// A saved patch cut at every byte after the identifier's element answers
// true and applies the values before the cut, each once and as written: never
// the value a cut text would give.
TEST(PatchReaderAtTheEdges, APatchCutAnywhereAfterTheIdentifierAppliesAPrefixOfItsValues) {
    const std::string whole = threeValuePatch();
    for (std::size_t cut = patchHead().size(); cut <= whole.size(); ++cut) {
        const Reading reading = readText(whole.substr(0, cut));
        EXPECT_TRUE(reading.answer) << "cut at " << cut;
        ASSERT_LE(reading.applied.size(), kThreeValues.size()) << "cut at " << cut;
        EXPECT_TRUE(
            std::equal(reading.applied.begin(), reading.applied.end(), kThreeValues.begin()))
            << "cut at " << cut;
    }
}

// Files far larger than any patch answer at once and apply nothing; a file
// at the limit is read within the same second.
TEST(PatchReaderAtTheEdges, LargeFilesAnswerWithinASecond) {
    const std::string head = patchHead();
    std::string values;
    while (values.size() < (50u << 20))
        values += valueElement("resonance", "0.5");
    // Values up to exactly the limit, padded with whitespace between them.
    std::string underLimit;
    const std::size_t room = kPatchFileLimit - head.size() - std::strlen(kPatchTail);
    const std::string value = valueElement("cutoff", "0.25");
    while (underLimit.size() + value.size() <= room)
        underLimit += value;
    underLimit.append(room - underLimit.size(), ' ');
    // As many texts as fit, all for one key.
    std::string texts = patchHead() + "<Value property=\"cutoff\">";
    const std::size_t textsEnd = std::strlen("1<b/></Value>") + std::strlen(kPatchTail);
    while (texts.size() + textsEnd <= kPatchFileLimit)
        texts += "1<b/>";
    texts += "</Value>" + std::string(kPatchTail);
    struct Case {
        const char* what;
        std::string text;
        bool answer;
        bool anyApplied;
    };
    const Case cases[] = {
        {"a valid 50 MB patch", head + values + kPatchTail, false, false},
        {"a 50 MB patch cut inside a text", head + values + "\r\n<Value property=\"cutoff\">0.2",
         false, false},
        {"a 50 MB comment", head + "<!--" + std::string(50u << 20, 'c') + "-->" + kPatchTail, false,
         false},
        {"a patch of exactly the limit", head + underLimit + kPatchTail, true, true},
        {"one byte over the limit", head + underLimit + " " + kPatchTail, false, false},
        {"texts for one key up to the limit", texts, true, true},
    };
    for (const Case& c : cases) {
        TempPatchFile file("large");
        file.write(c.text);
        RecordingSink sink;
        const DWORD start = GetTickCount();
        EXPECT_EQ(readPatchFile(file.path(), sink), c.answer) << c.what;
        EXPECT_LT(GetTickCount() - start, 1000u) << c.what;
        EXPECT_EQ(!sink.applied.empty(), c.anyApplied) << c.what;
    }
}
