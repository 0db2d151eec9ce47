// The program and patch bar's dialog hooks. The patch dialogs have no owner
// window and their hooks receive no editor of their own: each dialog carries
// its editor in the record it was opened with, and activeDialogEditor names
// the editor whose dialog started last.
#pragma once

#include <windows.h>

struct editor_t;

// User-interface thread: set before each patch dialog runs.
extern editor_t* activeDialogEditor;

// Hook procedures of the open and save dialogs; both always answer 0, so the
// dialog does its own processing of every message.
UINT_PTR CALLBACK openPatchDialogHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR CALLBACK savePatchDialogHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
