// Pieces of a Windows file path and bounded copies into the program bar's
// fixed tables: nothing here ever writes past the room it is given.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

// A wide path as drive ("C:" or empty), directory (up to and including its last
// backslash or slash), base name and extension (from the last dot of the file
// name on, dot included, or empty). The pieces point into the given text.
struct patch_path_parts_t {
    std::wstring_view drive;
    std::wstring_view directory;
    std::wstring_view base_name;
    std::wstring_view extension;
};

patch_path_parts_t splitPatchPath(std::wstring_view path);

// The pieces one after another into out, zero-filled to size, when they fit
// with their terminator; false and out untouched when they do not.
// Size and pieces count wide characters.
bool joinWithinRoom(wchar_t* out, std::size_t size,
                    std::initializer_list<std::wstring_view> pieces);

// The text into out, cut to size - 1 characters and zero-filled to size.
void copyCutToRoom(char* out, std::size_t size, std::string_view text);
