// Pieces of a Windows file path and bounded copies into fixed tables.
#include "editor/patch_path.h"

#include <cstring>
#include <cwchar>

// Drive, directory and extension are cut off in that order: with the directory gone, a dot in a
// folder name cannot start the extension. C:\a.b\lead.repatch gives C:, \a.b\, lead and .repatch.
patch_path_parts_t splitPatchPath(std::wstring_view path) {
    patch_path_parts_t parts;
    if (path.size() >= 2 && path[1] == L':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring_view::npos) {
        parts.directory = path.substr(0, slash + 1);
        path.remove_prefix(slash + 1);
    }
    const std::size_t dot = path.rfind(L'.');
    if (dot != std::wstring_view::npos) {
        parts.extension = path.substr(dot);
        path.remove_suffix(path.size() - dot);
    }
    parts.base_name = path;
    return parts;
}

bool joinWithinRoom(wchar_t* out, std::size_t size,
                    std::initializer_list<std::wstring_view> pieces) {
    std::size_t length = 0;
    for (std::wstring_view piece : pieces)
        length += piece.size();
    // An exact fit is refused too: the terminator needs one more character.
    if (length >= size) return false;
    wchar_t* end = out;
    for (std::wstring_view piece : pieces) {
        // An empty piece may carry a null pointer, which wmemcpy must not get even for no
        // characters.
        if (piece.empty()) continue;
        std::wmemcpy(end, piece.data(), piece.size());
        end += piece.size();
    }
    std::wmemset(end, 0, size - length);
    return true;
}

void copyCutToRoom(char* out, std::size_t size, std::string_view text) {
    if (size == 0) return;
    // Room for 8 keeps at most 7 bytes, so a multibyte character can be cut in two.
    const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    if (length > 0) std::memcpy(out, text.data(), length);
    std::memset(out + length, 0, size - length);
}
