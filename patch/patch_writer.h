// Writing a patch file: the current sound as a source shows it, through
// XmlLite over a file stream.
#pragma once

#include <cstdint>

// What a source shows of one parameter: a step, or a normalized value.
struct PatchValue {
    bool stepped = false;
    int32_t step = 0;   // the step (item) shown, when stepped
    float value = 0.0f; // the normalized value shown, when not stepped
};

// Where the values of a patch file come from.
class PatchSource {
public:
    // User-interface thread: what parameter index shows; false when there is
    // nothing to read it from.
    virtual bool patchValue(int32_t index, PatchValue& value) const = 0;

protected:
    ~PatchSource() = default;
};

// User-interface thread: the sound of source as a patch file at path,
// replacing it; false at the first step that fails. The path is wide, so that
// any name the file system allows works.
bool writePatchFile(const wchar_t* path, const PatchSource& source);
