#include "editor/module_instance.h"

HINSTANCE moduleInstance = nullptr;

// Loader thread, at every attach and detach: the handle is the same for all.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    moduleInstance = instance;
    return TRUE;
}
