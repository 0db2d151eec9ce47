// The library's one entry: the instance a host asks for, with its editor.
#include "instrument/instrument_editor.h"
#include "plugin/vst_x_synth.h"

// Host thread loading the instance. A host that does not answer the version
// question predates VST 2 and gets no plug-in.
extern "C" AEffect* VSTPluginMain(HostCallback audioMaster) {
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    VstXSynth* const synth = new VstXSynth(audioMaster, &InstrumentEditor::make);
    return synth->getAeffect();
}
