// The plug-in's form of the loader, reading from the library's own module. In a
// file of its own so that programs without the plug-in's module handle (tools,
// tests) can link the rest of the image code.
#include "editor/film_strip.h"
#include "editor/module_instance.h"

HBITMAP loadPngResourceBitmap(HRSRC resource, int width, int height) {
    return loadPngResourceBitmap(moduleInstance, resource, width, height);
}
