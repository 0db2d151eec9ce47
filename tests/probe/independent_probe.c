/* A second, deliberately independent host: plain C, none of the project's VST
 * declarations, every field read at the byte offset a 64-bit Windows host
 * uses. If our own layer ever drifts from the binary layout hosts expect, the
 * test host (which shares that layer) would not notice; this program would.
 *
 * Usage: independent_probe <plug-in DLL>. Exits 0 when every answer is right. */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Loads the DLL named on the command line, obtains a plug-in record from its exported entry, and
   compares the raw fields and the dispatcher's answers with fixed expected values. Fields are
   copied out by byte offset, and calls go through the function pointer stored in the record
   itself. A mismatch raises one shared failure count and the run carries on, but without a
   library, entry or record it stops early. Opening must precede the queries, and closing must
   precede unloading, because the dispatcher's code lives in the DLL. */
typedef intptr_t (*callback_fn)(void*, int32_t, int32_t, intptr_t, void*, float);
typedef void* (*entry_fn)(callback_fn);

static int failures = 0;

/* The message arguments are evaluated only on failure. The do/while wrapper makes the macro a
   single statement, so it can be the body of an unbraced loop, as for the future bytes in main. */
#define CHECK(cond, ...)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            ++failures;                                                                            \
            printf("FAIL %s: ", #cond);                                                            \
            printf(__VA_ARGS__);                                                                   \
            printf("\n");                                                                          \
        }                                                                                          \
    } while (0)

/* The plug-in can call this while its entry is still running, before a record exists, so the
   answer depends on the opcode alone. */
static intptr_t host(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                     float opt) {
    (void)effect, (void)index, (void)value, (void)ptr, (void)opt;
    return opcode == 1 ? 2400 : 0; /* audioMasterVersion */
}

/* memcpy makes the read valid at any offset, without alignment or aliasing assumptions. */
static int32_t i32(const unsigned char* record, int offset) {
    int32_t v;
    memcpy(&v, record + offset, sizeof v);
    return v;
}

static intptr_t dispatch(unsigned char* record, int32_t opcode, int32_t index, intptr_t value,
                         void* ptr, float opt) {
    callback_fn dispatcher;
    /* The pointer sits at byte 8, not 4, because 64-bit alignment pads the four-byte magic before
       it. */
    memcpy(&dispatcher, record + 8, sizeof dispatcher);
    return dispatcher(record, opcode, index, value, ptr, opt);
}

static void check_text(unsigned char* record, int32_t opcode, const char* expected) {
    char text[256];
    /* Filling with 'x' exposes a missing terminator: strcmp then meets 'x' where the expected text
       ends, which zeroed memory would hide. */
    memset(text, 'x', sizeof text);
    intptr_t answer = dispatch(record, opcode, 0, 0, text, 0.0f);
    CHECK(answer == 1, "opcode %d answered %lld", opcode, (long long)answer);
    CHECK(strcmp(text, expected) == 0, "opcode %d gave \"%.64s\"", opcode, text);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        printf("usage: independent_probe <plug-in DLL>\n");
        return 2;
    }
    HMODULE library = LoadLibraryA(argv[1]);
    if (!library) {
        printf("FAIL cannot load %s\n", argv[1]);
        return 1;
    }
    entry_fn entry = (entry_fn)(void*)GetProcAddress(library, "VSTPluginMain");
    entry_fn old_entry = (entry_fn)(void*)GetProcAddress(library, "main");
    CHECK(entry != NULL, "no VSTPluginMain export");
    /* If both exports are missing, the two null pointers compare equal and only the check above
       fails. */
    CHECK(old_entry == entry, "main is not the same entry");
    if (!entry) return 1;

    unsigned char* record = (unsigned char*)entry(host);
    CHECK(record != NULL, "no plug-in");
    if (!record) return 1;

    /* The ratio is a float, so its bytes are copied into one; i32 would return its bit pattern as
       an integer. */
    float io_ratio;
    memcpy(&io_ratio, record + 92, sizeof io_ratio);
    void* object;
    memcpy(&object, record + 96, sizeof object);
    const int32_t flags = i32(record, 56);

    CHECK(i32(record, 0) == 0x56737450, "magic %08x", (unsigned)i32(record, 0));
    CHECK(i32(record, 40) == 229, "numPrograms %d", i32(record, 40));
    CHECK(i32(record, 44) == 76, "numParams %d", i32(record, 44));
    CHECK(i32(record, 48) == 0, "numInputs %d", i32(record, 48));
    CHECK(i32(record, 52) == 2, "numOutputs %d", i32(record, 52));
    /* Comparing with the whole mask requires all three bits; a plain nonzero test would pass with
       just one. */
    CHECK((flags & (16 | 32 | 256)) == (16 | 32 | 256), "flags %#x lack replacing/chunks/synth",
          flags);
    CHECK((flags & 4096) == 0, "flags %#x claim double precision", flags);
    CHECK(i32(record, 80) == 0, "initialDelay %d", i32(record, 80));
    CHECK(io_ratio == 1.0f, "ioRatio %g", io_ratio);
    CHECK(object != NULL, "no object");
    /* The four characters pack high byte first, giving 0x524D3430. */
    CHECK(i32(record, 112) == (('R' << 24) | ('M' << 16) | ('4' << 8) | '0'), "uniqueID %08x",
          (unsigned)i32(record, 112));
    CHECK(i32(record, 116) == 1, "version %d", i32(record, 116));
    for (int offset = 136; offset < 192; ++offset)
        CHECK(record[offset] == 0, "future byte %d is %d", offset, record[offset]);

    dispatch(record, 0, 0, 0, NULL, 0.0f); /* effOpen */
    check_text(record, 45, "RM-4 Corvel Synthesizer");
    check_text(record, 47, "Quorvane, Inc.");
    check_text(record, 48, "RM-4 Corvel Synthesizer");
    CHECK(dispatch(record, 49, 0, 0, NULL, 0.0f) == 1000, "vendor version");
    CHECK(dispatch(record, 58, 0, 0, NULL, 0.0f) == 2400, "VST version");
    CHECK(dispatch(record, 35, 0, 0, NULL, 0.0f) == 2, "category");
    CHECK(dispatch(record, 51, 0, 0, "receiveVstMidiEvent", 0.0f) == 1, "canDo MIDI");
    /* -1 is a definite no, whereas 0 would mean "don't know". */
    CHECK(dispatch(record, 51, 0, 0, "sendVstMidiEvent", 0.0f) == -1, "canDo send");

    /* Pin 2 is one past the last output, so it must be refused with 0. */
    for (int32_t pin = 0; pin < 3; ++pin) {
        unsigned char properties[128];
        memset(properties, 0, sizeof properties);
        intptr_t answer = dispatch(record, 34, pin, 0, properties, 0.0f);
        if (pin < 2) {
            char expected[16];
            snprintf(expected, sizeof expected, "Vstx %d", pin + 1);
            CHECK(answer == 1, "output %d answered %lld", pin, (long long)answer);
            CHECK(strcmp((char*)properties, expected) == 0, "output %d label \"%.64s\"", pin,
                  (char*)properties);
            /* The flags follow the 64-byte label. */
            CHECK(i32(properties, 64) == 3, "output %d flags %d", pin, i32(properties, 64));
        } else {
            CHECK(answer == 0, "output %d exists", pin);
        }
    }

    /* Zeroed, so a call that writes nothing leaves an empty name, which fails the comparison. */
    char name[64] = {0};
    dispatch(record, 5, 0, 0, name, 0.0f); /* effGetProgramName */
    CHECK(strcmp(name, "Default") == 0, "program name \"%s\"", name);

    CHECK(dispatch(record, 1, 0, 0, NULL, 0.0f) == 1, "effClose");
    FreeLibrary(library);
    printf("%s\n", failures ? "independent probe: FAILED" : "independent probe: all answers right");
    /* Any number of failures becomes 1, keeping 2 for wrong usage. */
    return failures ? 1 : 0;
}
