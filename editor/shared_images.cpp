#include "editor/shared_images.h"

#include "editor/film_strip.h"

#include <cstring>
#include <vector>

namespace {

struct Entry {
    HMODULE module;
    HRSRC resource;
    int width, height;
    HBITMAP bitmap; // also null: a failed decode is not tried again
};

struct Store {
    int holders = 0;
    std::vector<Entry> entries;
};

// Process-wide on purpose: every instance of the plug-in draws the same
// pictures, and decoding them again for each instance is what made a second
// instance slow and every instance large. Made by the first holder and freed
// with the last. The lock is taken only on host and user-interface threads, at
// an editor's construction, its first paint and its destruction; never on the
// audio thread. Both are constant-initialised: no constructor runs at load.
SRWLOCK storeLock = SRWLOCK_INIT;
Store* store = nullptr;

class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&storeLock); }
    ~Locked() { ReleaseSRWLockExclusive(&storeLock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

bool sameBytes(HMODULE a, HRSRC ra, HMODULE b, HRSRC rb) {
    const DWORD size = SizeofResource(a, ra);
    if (size == 0 || size != SizeofResource(b, rb)) return false;
    HGLOBAL la = LoadResource(a, ra), lb = LoadResource(b, rb);
    const void* da = la ? LockResource(la) : nullptr;
    const void* db = lb ? LockResource(lb) : nullptr;
    return da && db && std::memcmp(da, db, size) == 0;
}

} // namespace

SharedImages::SharedImages() {
    const Locked locked;
    if (!store) store = new Store;
    ++store->holders;
}

SharedImages::~SharedImages() {
    const Locked locked;
    if (--store->holders > 0) return;
    for (const Entry& entry : store->entries)
        if (entry.bitmap) DeleteObject(entry.bitmap);
    delete store;
    store = nullptr;
}

HBITMAP SharedImages::image(HMODULE module, HRSRC resource, int width, int height) {
    if (!resource) return nullptr;
    const Locked locked;
    for (const Entry& entry : store->entries)
        if (entry.module == module && entry.resource == resource && entry.width == width &&
            entry.height == height)
            return entry.bitmap;
    HBITMAP bitmap = nullptr;
    bool found = false;
    for (const Entry& entry : store->entries)
        if (entry.width == width && entry.height == height && entry.bitmap &&
            sameBytes(entry.module, entry.resource, module, resource)) {
            bitmap = entry.bitmap;
            found = true;
            break;
        }
    if (!found) bitmap = loadPngResourceBitmap(module, resource, width, height);
    store->entries.push_back({module, resource, width, height, bitmap});
    return bitmap;
}

int SharedImages::heldCount() {
    const Locked locked;
    if (!store) return 0;
    int count = 0;
    for (size_t i = 0; i < store->entries.size(); ++i) {
        const HBITMAP bitmap = store->entries[i].bitmap;
        bool earlier = false;
        for (size_t j = 0; j < i && !earlier; ++j)
            earlier = store->entries[j].bitmap == bitmap;
        count += bitmap && !earlier;
    }
    return count;
}
