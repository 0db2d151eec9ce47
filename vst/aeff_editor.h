// The editor side of the VST 2.4 interface: the window a plug-in shows inside
// the host's. The plug-in's dispatcher forwards the host's editor requests
// here; the defaults describe an editor that cannot open.
#pragma once

#include "vst/vst_abi.h"

#include <cstdint>

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // All on the host's user-interface thread.
    // Points *rect at the editor's size; false without one.
    virtual bool getRect(ERect** rect);
    // Opens the editor inside parentWindow (an HWND); true when it is open.
    virtual bool open(void* parentWindow);
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    // Keys the host passes on while the editor has focus; true when used.
    virtual bool onKeyDown(VstKeyCode& keyCode);
    virtual bool onKeyUp(VstKeyCode& keyCode);
    virtual bool setKnobMode(int32_t mode);

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;          // the plug-in that owns this editor
    void* systemWindow = nullptr; // the host's parent window while open
};
