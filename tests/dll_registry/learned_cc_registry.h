// The per-user registry value that holds the learned controller table, as the
// registry tests read, write and restore it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace learned_cc_registry {

constexpr const char* kKey = "Software\\Quorvane\\RM-4 Corvel Synthesizer\\";
constexpr const char* kValue = "Learned CCs";
constexpr const char* kVendorKey = "Software\\Quorvane";
constexpr const char* kProductKey = "Software\\Quorvane\\RM-4 Corvel Synthesizer";

inline bool keyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

struct StoredValue {
    DWORD type;
    std::vector<uint8_t> bytes;
};

inline std::optional<StoredValue> readValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    StoredValue value{0, std::vector<uint8_t>(4096)};
    DWORD size = static_cast<DWORD>(value.bytes.size());
    const LONG result =
        RegQueryValueExA(key, kValue, nullptr, &value.type, value.bytes.data(), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    value.bytes.resize(size);
    return value;
}

inline void writeValue(DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, kValue, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

inline void deleteValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, kValue);
    RegCloseKey(key);
}

// Remembers the value and its keys at construction and starts from no value;
// restores what it found when it goes.
class Guard {
public:
    Guard()
        : vendorExisted(keyExists(kVendorKey)), productExisted(keyExists(kProductKey)),
          original(readValue()) {
        deleteValue();
    }
    ~Guard() {
        if (original)
            writeValue(original->type, original->bytes.data(),
                       static_cast<DWORD>(original->bytes.size()));
        else
            deleteValue();
        if (!productExisted) RegDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
        if (!vendorExisted) RegDeleteKeyA(HKEY_CURRENT_USER, kVendorKey);
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool vendorExisted;
    bool productExisted;
    std::optional<StoredValue> original;
};

} // namespace learned_cc_registry
