// A text field that opens a popup list of named items when clicked; the chosen
// item arrives later as a command message to the editor window whose
// identifier is the item's index.
//
// selected is also written by the editor's parameter refresh, possibly on the
// audio thread: it is read and written whole (params/whole_field.h).
#pragma once

#include <windows.h>

#include <cstdint>

struct selector_t {
    static constexpr int32_t kItemTextSize = 80; // at most 79 characters and a zero

    HMENU menu;         // the popup while it is shown
    int32_t x, y, w, h; // client pixels
    char** items;       // item_count owned buffers of kItemTextSize
    int32_t item_count;
    int32_t selected; // index of the chosen item
    bool learn_mark;
    bool menu_pending; // the popup was opened and its choice is still due
    bool hover;

    // Any thread that builds the editor. Placeholder items "Test 0", "Test 1"
    // ...; item 1 selected.
    selector_t(int32_t x, int32_t y, int32_t w, int32_t h, int32_t item_count);
    selector_t(const selector_t&) = delete;
    selector_t& operator=(const selector_t&) = delete;

    // User-interface thread. A press at the client point (px, py): inside and
    // with nothing pending, shows the popup above the selector and returns when
    // it has closed; outside (or pending), ends the pending state.
    void click(HWND window, int32_t px, int32_t py);
    // User-interface thread. The selected item's text, centred on the field.
    void draw(HDC dc);
    // Frees the item texts, their array and the selector itself.
    void destroy();

    // The normalized value the host hears: selected / (item_count - 1).
    float hostValue() const;
    // Strictly inside: x < px < x + w and y < py < y + h.
    bool contains(int32_t px, int32_t py) const;
    // Replaces item i's text, cut to 79 characters.
    void setItemText(int32_t i, const char* text);

private:
    ~selector_t();
};

// The editor's text font, made for one drawing at a time: "Consolas" 14 x 6,
// fixed pitch, ClearType. The caller deletes it.
HFONT createEditorFont();
