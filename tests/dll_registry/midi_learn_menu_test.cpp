// MIDI learn and forget as the user does them: a choice in a control's menu,
// then a controller message through the host, with the learned table kept in
// the user's registry, which the tests leave as they found it.
#include "tests/dll/editor_driving.h"
#include "tests/dll_registry/learned_cc_registry.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

using namespace editor_driving;
using namespace window_picture;

namespace {

using namespace learned_cc_registry;

constexpr int32_t kMasterVolume = 55; // knob at 888, 387, 80 x 80
constexpr int kKnobX = 927, kKnobY = 427;
constexpr int kKnobLeft = 888, kKnobTop = 387;

// The controller bound to a parameter in the stored table, or -1.
int32_t storedControllerOf(int32_t parameter) {
    const std::optional<StoredValue> value = readValue();
    if (!value || value->bytes.size() < 512) return -1;
    for (int32_t cc = 0; cc < 128; ++cc) {
        int32_t entry = 0;
        std::memcpy(&entry, value->bytes.data() + 4 * cc, 4);
        if (entry == parameter) return cc;
    }
    return -1;
}

class MidiLearnMenu : public OpenEditor {
protected:
    // The instance goes before the registry is put back as the test found it.
    void TearDown() override { host.close(); }

    void controller(uint8_t number, uint8_t value) { host.sendMidi({{0, 0xB0, number, value}}); }

    Guard registry;
};

} // namespace

TEST_F(MidiLearnMenu, LearnFromTheMenuBindsTheNextControllerToTheKnob) {
    ASSERT_EQ(rightClick(kKnobX, kKnobY, kChooseLearn).items, 2);
    controller(21, 64);
    EXPECT_EQ(storedControllerOf(kMasterVolume), 21);
    EXPECT_EQ(host.getParameter(kMasterVolume), 64.0f / 127.0f);
    std::vector<PluginHost::HostCall> automated = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(automated.size(), 1u);
    EXPECT_EQ(automated[0].index, kMasterVolume);
    EXPECT_EQ(automated[0].opt, 64.0f / 127.0f);
    // The knob follows: it shows what the host's own setting of the value shows.
    const Picture learned = capture(window);
    host.setParameter(kMasterVolume, 0.0f);
    ASSERT_TRUE(regionDiffers(learned, capture(window), kKnobLeft, kKnobTop, 80, 80));
    host.setParameter(kMasterVolume, 64.0f / 127.0f);
    EXPECT_FALSE(regionDiffers(learned, capture(window), kKnobLeft, kKnobTop, 80, 80))
        << "the knob follows";

    // Bound from now on: the same controller moves it again.
    controller(21, 127);
    EXPECT_EQ(host.getParameter(kMasterVolume), 1.0f);
    EXPECT_EQ(host.callsOf(audioMasterAutomate).size(), 2u);
}

TEST_F(MidiLearnMenu, ForgetFromTheMenuUnbindsTheControllerThatArrives) {
    rightClick(kKnobX, kKnobY, kChooseLearn);
    controller(21, 64);
    ASSERT_EQ(storedControllerOf(kMasterVolume), 21);

    ASSERT_EQ(rightClick(kKnobX, kKnobY, kChooseForget).items, 2);
    controller(21, 0);
    EXPECT_EQ(storedControllerOf(kMasterVolume), -1);
    EXPECT_EQ(host.getParameter(kMasterVolume), 64.0f / 127.0f)
        << "the completing message moves nothing";
    host.clearCalls();
    controller(21, 10);
    EXPECT_EQ(host.getParameter(kMasterVolume), 64.0f / 127.0f);
    EXPECT_TRUE(host.callsOf(audioMasterAutomate).empty());
}

TEST_F(MidiLearnMenu, ACancelledMenuArmsNothing) {
    const float before = host.getParameter(kMasterVolume);
    ASSERT_EQ(rightClick(kKnobX, kKnobY, kCancel).items, 2);
    controller(21, 64);
    EXPECT_EQ(host.getParameter(kMasterVolume), before);
    EXPECT_TRUE(host.callsOf(audioMasterAutomate).empty());
    EXPECT_EQ(storedControllerOf(kMasterVolume), -1);
}
