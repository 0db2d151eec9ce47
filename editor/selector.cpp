/*
 * Keeps a list of item texts, draws the selected one and offers the list as a popup menu. click
 * blocks while the menu is open and leaves selected unchanged and menu_pending set, because the
 * choice reaches the window as a later command message. draw and hostValue each take selected
 * through loadWhole and work from that copy.
 */
#include "editor/selector.h"

#include "params/whole_field.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kInitialSelection = 1;
constexpr int kFontHeight = 14;
constexpr int kFontWidth = 6;

} // namespace

HFONT createEditorFont() {
    return CreateFontA(kFontHeight, kFontWidth, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       FIXED_PITCH, "Consolas");
}

selector_t::selector_t(int32_t x, int32_t y, int32_t w, int32_t h, int32_t item_count)
    : menu(nullptr), x(x), y(y), w(w), h(h), items(new char*[item_count]), item_count(item_count),
      selected(kInitialSelection), learn_mark(false), menu_pending(false), hover(false) {
    for (int32_t i = 0; i < item_count; ++i) {
        items[i] = new char[kItemTextSize];
        std::snprintf(items[i], kItemTextSize, "Test %d", static_cast<int>(i));
    }
}

selector_t::~selector_t() {
    for (int32_t i = 0; i < item_count; ++i)
        delete[] items[i];
    delete[] items;
}

// The destructor is private, so a selector must be made with new and released here; the pointer is
// dead afterwards.
void selector_t::destroy() {
    delete this;
}

void selector_t::setItemText(int32_t i, const char* text) {
    if (i < 0 || i >= item_count) return;
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    std::snprintf(items[i], kItemTextSize, "%s", text);
}

bool selector_t::contains(int32_t px, int32_t py) const {
    return px > x && px < x + w && py > y && py < y + h;
}

float selector_t::hostValue() const {
    // Index 2 of 5 items gives 2 / 4 = 0.5, and the last index gives 1.
    return static_cast<float>(loadWhole(selected)) / static_cast<float>(item_count - 1);
}

void selector_t::click(HWND window, int32_t px, int32_t py) {
    if (!contains(px, py) || menu_pending) {
        learn_mark = false;
        menu_pending = false;
        return;
    }
    menu_pending = true;
    menu = CreatePopupMenu();
    // Each item goes in at the top, from the last down, so the list reads in
    // index order; the identifier is the index.
    for (int32_t i = item_count - 1; i >= 0; --i)
        InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(i), items[i]);
    CheckMenuItem(menu, static_cast<UINT>(loadWhole(selected)), MF_BYCOMMAND | MF_CHECKED);
    // Unless its window is in the foreground, a popup menu can stay open when the user clicks
    // elsewhere.
    SetForegroundWindow(window);
    POINT corner{x, y};
    ClientToScreen(window, &corner);
    // The menu's bottom-left corner at the field's top-left: it opens upwards.
    TrackPopupMenu(menu, TPM_BOTTOMALIGN | TPM_LEFTALIGN, corner.x, corner.y, 0, window, nullptr);
    learn_mark = false;
    DestroyMenu(menu);
    menu = nullptr;
}

void selector_t::draw(HDC dc) {
    // Read once, so the index that is checked is also the one drawn if another thread changes
    // selected meanwhile.
    const int32_t shown = loadWhole(selected);
    // A selection outside the list has no text: the field stays empty.
    if (shown < 0 || shown >= item_count) return;
    RECT box{x, y, x + w, y + h};
    HFONT font = createEditorFont();
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, items[shown], -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    // The font must leave the device context before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
}
