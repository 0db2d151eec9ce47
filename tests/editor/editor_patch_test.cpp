// The editor's patch files in-process: a loaded value reaches the host as an
// automated change and moves its control; a saved file holds what the controls
// show, and the plug-in's value where a parameter has no control.
#include "tests/editor/editor_fixture.h"

#include "params/parameters.h"
#include "tests/support/temp_patch_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using EditorPatch = EditorFixture;

// The text the document gives the key, or "" when it has none.
std::string writtenText(const std::string& document, const char* key) {
    const std::size_t at = document.find(std::string("property=\"") + key + "\"");
    if (at == std::string::npos) return "";
    const std::size_t start = document.find('>', at) + 1;
    return document.substr(start, document.find('<', start) - start);
}

} // namespace

TEST_F(EditorPatch, LoadedValuesTellTheHostAndMoveTheControls) {
    TempPatchFile file("editor_load");
    file.write("<DaverizAdiro><Properties deviceProductID=\"com.quorvane.Corvel\">"
               "<Value property=\"cutoff\">0.25</Value>"
               "<Value property=\"mw_source\">5</Value>"
               "<Value property=\"filter_circuit\">2</Value>"
               "</Properties></DaverizAdiro>");
    ASSERT_TRUE(editor->loadPatchFile(file.path()));
    // File number 5 of the sources is step 4 of 4; step 2 of the circuit's 5.
    const std::vector<HostCall> expected = {{Request::Automate, param::cutoff, 0.25f},
                                            {Request::Automate, param::mw_source, 1.0f},
                                            {Request::Automate, param::filter_circuit, 0.4f}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(knob(param::cutoff).value, 0.25f);
    EXPECT_EQ(knob(param::mw_source).step, 4);
    EXPECT_EQ(selector(param::filter_circuit).selected, 2);
}

TEST_F(EditorPatch, SavedFileHoldsTheControlsAndThePluginsValueWithoutOne) {
    host.everyValue = 0.5f; // what the drift and the stretches, without controls, read
    editor->parameterChanged(param::cutoff, 0.3f);
    editor->parameterChanged(param::mw_source, 1.0f);
    editor->parameterChanged(param::filter_circuit, 0.4f);
    TempPatchFile file("editor_save");
    ASSERT_TRUE(editor->savePatchFile(file.path()));
    const std::string document = file.text();
    EXPECT_EQ(writtenText(document, "cutoff"), "0.300000");
    EXPECT_EQ(writtenText(document, "mw_source"), "5");
    EXPECT_EQ(writtenText(document, "filter_circuit"), "2");
    EXPECT_EQ(writtenText(document, "drift_amount"), "64");
    EXPECT_EQ(writtenText(document, "osc1_stretch"), "0.500000");
    EXPECT_TRUE(calls.empty());
}
