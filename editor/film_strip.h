// The editor's images: PNG resources decoded into ready-to-draw bitmaps, and the
// drawing of one frame of a film strip (frames stacked vertically, frame 0 on top).
#pragma once

#include <windows.h>

// Decodes a "PNG" resource of `module` and scales it once to width x height.
// Answers a 32-bit DIB with premultiplied alpha, owned by the caller, or null
// on any failure (nothing is reported and nothing is left allocated). GDI+ must
// have been started. User-interface thread.
HBITMAP loadPngResourceBitmap(HMODULE module, HRSRC resource, int width, int height);

// The same for a resource of the plug-in's own module, `moduleInstance`.
// User-interface thread.
HBITMAP loadPngResourceBitmap(HRSRC resource, int width, int height);

// Alpha-blends frame `frame` (w x h, rows frame*h to frame*h + h - 1) of `strip`
// onto `target` at (x, y). A null strip or a frame outside it draws nothing.
// User-interface thread.
void blitFilmStripFrame(HDC target, BLENDFUNCTION blend, HBITMAP strip, int x, int y, int w, int h,
                        int frame);
