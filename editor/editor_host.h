// What the editor asks of the plug-in it belongs to: the editor's one way to
// the plug-in. The plug-in's side implements it; the editor holds it for its
// whole life and never outlives it.
//
// Threads: the user-interface thread calls every member.
#pragma once

#include <cstdint>

// One submenu of the program menu: count programs from first on.
struct ProgramMenuBank {
    const char* caption;
    int32_t first;
    int32_t count;
};

class EditorHost {
public:
    // --- Parameters, as the user changes them ---
    // Applies the normalized value and tells the host (automation).
    virtual void setParameterAutomated(int32_t index, float value) = 0;
    // The normalized value the plug-in holds.
    virtual float getParameter(int32_t index) = 0;
    // The host's edit brackets around one gesture on a parameter.
    virtual void beginEdit(int32_t index) = 0;
    virtual void endEdit(int32_t index) = 0;

    // --- MIDI learn: the next controller message binds or unbinds index ---
    virtual void armMidiLearn(int32_t index) = 0;
    virtual void armMidiForget(int32_t index) = 0;

    // --- Programs ---
    // The current program number, whatever a restored state left there.
    virtual int32_t getProgram() = 0;
    // Loads a factory program unless it is the one loaded last.
    virtual void setProgram(int32_t program) = 0;
    // The next setProgram loads even an unchanged number.
    virtual void forgetLoadedProgram() = 0;
    // The factory programs: their number, a program's full and short names
    // (null outside the table) and the program menu's banks.
    virtual int32_t programCount() = 0;
    virtual const char* programName(int32_t program) = 0;
    virtual const char* programShortName(int32_t program) = 0;
    virtual int32_t programBankCount() = 0;
    virtual ProgramMenuBank programBank(int32_t bank) = 0;

    // --- The whole sound as the host stores it ---
    // Points *data at the state's bytes, valid until the next call; their size.
    virtual int32_t getChunk(void** data) = 0;
    // Restores a state that getChunk gave.
    virtual int32_t setChunk(void* data, int32_t byteSize) = 0;

protected:
    ~EditorHost() = default;
};
