// The editor's decoded images, held once per process. Decoding and scaling the
// panel's 63 pictures takes about a second and 50 MB, so the first editor that
// needs an image decodes it and every other editor of the process draws the
// very same bitmap; the images live as long as some editor holds them.
//
// The bitmaps are shared read-only: their users never delete them or draw into
// them, and select one into a device context only for the length of a single
// blit (a bitmap sits in one context at a time, so editors of one process are
// drawn on one user-interface thread at a time, as hosts do).
#pragma once

#include <windows.h>

class SharedImages {
public:
    // Host or user-interface thread: one more holder of the process's images.
    SharedImages();
    // Host or user-interface thread: the last holder's release deletes every
    // decoded image.
    ~SharedImages();
    SharedImages(const SharedImages&) = delete;
    SharedImages& operator=(const SharedImages&) = delete;

    // User-interface thread: the PNG resource of module scaled to width x
    // height, decoded by the first request of any holder and answered from
    // then on to all of them; a resource with the same bytes as one already
    // decoded at that size shares its bitmap. Null when it cannot be decoded.
    // GDI+ must have been started.
    HBITMAP image(HMODULE module, HRSRC resource, int width, int height);

    // Host or user-interface thread: how many decoded images the process holds.
    static int heldCount();
};
