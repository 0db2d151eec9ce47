// The editor's side of the patch files: the sound to write is the one its
// controls show, and every value read goes to the plug-in and to its control.
#pragma once

#include "patch/patch_reader.h"
#include "patch/patch_writer.h"

struct editor_t;

// What the editor's controls show; a parameter without a control (the
// stretches, the drift) shows the plug-in's value. User-interface thread.
class EditorPatchSource final : public PatchSource {
public:
    explicit EditorPatchSource(const editor_t& editor) : editor(editor) {}
    bool patchValue(int32_t index, PatchValue& value) const override;

private:
    const editor_t& editor;
};

// Each value applied as an automated change, then shown by its control.
// User-interface thread.
class EditorPatchSink final : public PatchSink {
public:
    explicit EditorPatchSink(editor_t& editor) : editor(editor) {}
    void applyPatchValue(int32_t index, float value) override;

private:
    editor_t& editor;
};
