// What the portable core tells the plug-in's glue: a parameter that MIDI
// moved, for the host's automation and the editor's controls, and the gate
// indicator for the editor's activity LED. Every call comes from the audio
// thread, under the render lock.
#pragma once

#include <cstdint>

class CoreListener {
public:
    virtual ~CoreListener() = default;
    // A learned controller moved the parameter (already applied): the host is
    // told, as automation.
    virtual void parameterAutomated(int32_t index, float value) = 0;
    // The parameter's editor control follows the value.
    virtual void parameterChanged(int32_t index, float value) = 0;
    // The current engine's gate indicator differs from the last one passed on.
    virtual void gateIndicatorChanged(int32_t gateLed) = 0;
};
