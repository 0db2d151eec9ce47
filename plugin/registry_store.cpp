#include "plugin/registry_store.h"

#include <windows.h>

namespace {

constexpr const char* kLearnedCcsKey = "Software\\Quorvane\\RM-4 Corvel Synthesizer\\";
constexpr const char* kLearnedCcsValue = "Learned CCs";

} // namespace

bool RegistryStore::read(uint8_t* buffer, size_t& size) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kLearnedCcsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD length = kLearnedCcReadBytes;
    // The value's type is not looked at.
    const bool read =
        RegQueryValueExA(key, kLearnedCcsValue, nullptr, nullptr, buffer, &length) == ERROR_SUCCESS;
    RegCloseKey(key);
    size = length;
    return read;
}

long RegistryStore::write(const uint8_t* data) {
    HKEY key = nullptr;
    const LONG created =
        RegCreateKeyExA(HKEY_CURRENT_USER, kLearnedCcsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr);
    if (created != ERROR_SUCCESS) return created;
    // A failed write leaves the stored value as it was; nothing reads the result.
    RegSetValueExA(key, kLearnedCcsValue, 0, REG_SZ, data, kLearnedCcBytes);
    return RegCloseKey(key);
}
