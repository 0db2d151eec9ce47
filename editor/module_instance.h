// The library's module handle, stored by DllMain: the editor finds its PNG
// resources and registers its window class through it.
#pragma once

#include <windows.h>

extern HINSTANCE moduleInstance;
