// Reading a patch file: every value is applied the moment its text is read,
// whatever the rest of the document holds. The reader does not check the
// element structure; a text belongs to the last key attribute read.
#pragma once

#include <cstdint>

// Where the values of a patch file go.
class PatchSink {
public:
    // User-interface thread: parameter index takes the normalized value now.
    virtual void applyPatchValue(int32_t index, float value) = 0;

protected:
    ~PatchSink() = default;
};

// User-interface thread: hands every value of the patch file at path to sink
// as it is read, and traces each element, attribute and text to the debugger
// output; true when the file named this instrument. The path is wide, so that
// any name the file system allows works.
bool readPatchFile(const wchar_t* path, PatchSink& sink);
