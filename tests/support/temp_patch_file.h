// A patch file in %TEMP% with a name of its own (the tag, the process), for
// the Windows tests of the patch files; removed with the object.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempPatchFile {
public:
    explicit TempPatchFile(const char* tag) {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        path_ =
            std::filesystem::path(folder) / ("corvel_patch_" + std::string(tag) + "_" +
                                             std::to_string(GetCurrentProcessId()) + ".repatch");
    }
    ~TempPatchFile() { DeleteFileW(path()); }
    TempPatchFile(const TempPatchFile&) = delete;
    TempPatchFile& operator=(const TempPatchFile&) = delete;

    const wchar_t* path() const { return path_.c_str(); }
    std::string text() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

private:
    std::filesystem::path path_;
};
