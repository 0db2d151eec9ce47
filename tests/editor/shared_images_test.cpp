// The decoded images every editor of the process shares: decoded once, shared
// by resource and by identical bytes, released with the last holder.
#include "editor/shared_images.h"

#include "tests/editor/editor_fixture.h"

#include <objidl.h>

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

HRSRC findPng(int id) {
    char name[16];
    std::snprintf(name, sizeof name, "#%d", id);
    return FindResourceA(GetModuleHandleA(nullptr), name, "PNG");
}

// Whether the handle still names a live bitmap of the given size.
bool liveBitmap(HBITMAP bitmap, int width, int height) {
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) != static_cast<int>(sizeof info)) return false;
    return info.bmWidth == width && info.bmHeight == height;
}

class GdiplusStarted : public ::testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
        ASSERT_EQ(SharedImages::heldCount(), 0);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token); }
    ULONG_PTR token = 0;
};

using SharedImagesTest = GdiplusStarted;
using EditorImages = EditorFixture;

} // namespace

TEST_F(SharedImagesTest, DecodedOnceSharedByBytesAndReleasedWithTheLastHolder) {
    const HMODULE module = GetModuleHandleA(nullptr);
    std::optional<SharedImages> first(std::in_place), second(std::in_place);
    const HBITMAP cutoff = first->image(module, findPng(46), 80, 5280);
    ASSERT_TRUE(liveBitmap(cutoff, 80, 5280));
    EXPECT_EQ(SharedImages::heldCount(), 1);

    const struct {
        SharedImages* holder;
        int id, width, height;
        bool sameAsCutoff;
        int held; // decoded images afterwards
    } cases[] = {
        {&*second, 46, 80, 5280, true, 1}, // another holder, the same request
        {&*first, 47, 80, 5280, true, 1},  // another resource with the same bytes
        {&*second, 46, 40, 100, false, 2}, // the same resource at another size
        {&*first, 1, 1024, 564, false, 3}, // another picture
        {&*first, 900, 80, 80, false, 3},  // bytes that are no picture: null, nothing held
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const HBITMAP got = c.holder->image(module, findPng(c.id), c.width, c.height);
        EXPECT_EQ(got == cutoff, c.sameAsCutoff);
        EXPECT_EQ(c.id == 900, got == nullptr);
        EXPECT_EQ(SharedImages::heldCount(), c.held);
    }
    EXPECT_EQ(first->image(module, nullptr, 80, 80), nullptr);

    first.reset(); // a holder remains: everything stays
    EXPECT_TRUE(liveBitmap(cutoff, 80, 5280));
    EXPECT_EQ(SharedImages::heldCount(), 3);
    second.reset(); // the last one: everything goes
    EXPECT_FALSE(liveBitmap(cutoff, 80, 5280));
    EXPECT_EQ(SharedImages::heldCount(), 0);

    // A later holder decodes afresh.
    SharedImages later;
    EXPECT_TRUE(liveBitmap(later.image(module, findPng(46), 80, 5280), 80, 5280));
    EXPECT_EQ(SharedImages::heldCount(), 1);
}

// A second editor decodes nothing: it draws the first editor's very bitmaps,
// which outlive the first editor and go with the last.
TEST_F(EditorImages, SecondEditorSharesTheImagesAndTheLastReleasesThem) {
    const int held = SharedImages::heldCount();
    ASSERT_GT(held, 0);
    StandInHost otherHost;
    auto second = std::make_unique<editor_t>(otherHost);
    EXPECT_EQ(SharedImages::heldCount(), held);
    for (int32_t i = 0; i < editor_t::kBitmapCount; ++i) {
        ASSERT_NE(editor->bitmaps[i], nullptr) << i;
        EXPECT_EQ(second->bitmaps[i], editor->bitmaps[i]) << i;
    }
    std::vector<HBITMAP> strips;
    for (int32_t slot = 0; slot < kControlCount; ++slot)
        if (knob_t* k = editor->knobAt(slot)) {
            ASSERT_NE(k->strip, nullptr) << slot;
            EXPECT_EQ(second->knobAt(slot)->strip, k->strip) << slot;
            strips.push_back(k->strip);
        }

    // The first editor gone, the second still paints the whole picture.
    const std::vector<uint32_t> before = paintPicture();
    editor.swap(second);
    second.reset();
    EXPECT_EQ(SharedImages::heldCount(), held);
    EXPECT_EQ(paintPicture(), before);
    editor.reset();
    EXPECT_EQ(SharedImages::heldCount(), 0);
    for (HBITMAP strip : strips) {
        BITMAP info{};
        EXPECT_EQ(GetObjectA(strip, sizeof info, &info), 0);
    }
}
