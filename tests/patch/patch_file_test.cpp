// The patch file functions over stand-in sources and sinks: which of a
// source's answers the writer uses for each kind of parameter, that a missing
// answer fails the write, and that the reader hands the sink each value in
// file order.
#include "params/parameters.h"
#include "patch/patch_reader.h"
#include "patch/patch_writer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file in %TEMP% with a name of its own, removed with the object.
class TempFile {
public:
    explicit TempFile(const char* tag) {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        path_ = std::string(folder) + "corvel_patch_" + tag + "_" +
                std::to_string(GetCurrentProcessId()) + ".repatch";
    }
    ~TempFile() { DeleteFileA(path_.c_str()); }
    const char* path() const { return path_.c_str(); }
    std::string text() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

private:
    std::string path_;
};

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
        TempFile file("kinds");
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
        TempFile file("missing");
        StandInSource source;
        source.missing = missing;
        EXPECT_FALSE(writePatchFile(file.path(), source)) << missing;
    }
    TempFile file("complete");
    EXPECT_TRUE(writePatchFile(file.path(), StandInSource{}));
    EXPECT_FALSE(writePatchFile(nullptr, StandInSource{}));
}

TEST(PatchReaderIntoASink, HandsTheSinkEachKnownValueInFileOrder) {
    TempFile file("read");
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
    TempFile other("other");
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
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string absent =
        std::string(temp) + "corvel_no_such_folder_" + std::to_string(GetCurrentProcessId());
    const std::string folder = absent + "_dir";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));

    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"a folder that does not exist", absent + "\\sound.repatch"},
        {"an empty path", ""},
        {"a folder in place of the file", folder},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(writePatchFile(c.path.c_str(), StandInSource{})) << c.what;
        RecordingSink sink;
        EXPECT_FALSE(readPatchFile(c.path.c_str(), sink)) << c.what;
        EXPECT_TRUE(sink.applied.empty()) << c.what;
    }
    EXPECT_EQ(GetFileAttributesA(absent.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing created";
    TempFile never("never_written");
    RecordingSink sink;
    EXPECT_FALSE(readPatchFile(never.path(), sink)) << "a file that does not exist";
    EXPECT_TRUE(sink.applied.empty());
    RemoveDirectoryA(folder.c_str());
}
