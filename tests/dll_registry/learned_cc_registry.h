// The per-user registry value that holds the learned controller table, as the
// registry tests read, write and restore it.
#pragma once

#include "host/plugin_host.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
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

inline void writeTable(const std::vector<int32_t>& table) {
    writeValue(REG_SZ, table.data(), static_cast<DWORD>(table.size() * sizeof(int32_t)));
}

// The stored entry of one controller: the parameter it is bound to, -1 when
// none, -2 when there is no stored table.
inline int32_t storedEntry(int32_t cc) {
    const std::optional<StoredValue> value = readValue();
    if (!value || value->bytes.size() < 512) return -2;
    int32_t entry = 0;
    std::memcpy(&entry, value->bytes.data() + 4 * cc, 4);
    return entry;
}

// What MIDI learn had armed, as the next controller message shows it to a
// host: a learned controller moves its new parameter and the host is told; a
// forget leaves the controller unbound and moves nothing; with nothing armed
// the controller moves the parameter it was bound to before.
struct Armed {
    enum Kind { Nothing, Learn, Forget, Unclear } kind;
    int32_t parameter; // the learned parameter, else -1
    bool operator==(const Armed&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Armed& a) {
    const char* names[] = {"nothing", "learn", "forget", "unclear"};
    return out << names[a.kind] << " " << a.parameter;
}

constexpr Armed kNothingArmed{Armed::Nothing, -1};
constexpr Armed kForgetArmed{Armed::Forget, -1};
inline Armed learnArmed(int32_t parameter) {
    return {Armed::Learn, parameter};
}

// Binds a probe controller to a parameter of its own in the stored table,
// sends it, and reads what happened; whatever was armed is spent by it. The
// stored table holds only the probe's binding afterwards, if any.
inline Armed probeArming(PluginHost& host) {
    constexpr uint8_t kProbeCc = 90;
    constexpr int32_t kProbeParameter = 75; // Drift Amount, on no control's menu here
    std::vector<int32_t> table(128, -1);
    table[kProbeCc] = kProbeParameter;
    writeTable(table);
    const std::size_t before = host.calls.size();
    host.sendMidi({{0, 0xB0, kProbeCc, 100}});
    std::vector<int32_t> automated;
    for (std::size_t i = before; i < host.calls.size(); ++i)
        if (host.calls[i].opcode == audioMasterAutomate) automated.push_back(host.calls[i].index);
    const int32_t entry = storedEntry(kProbeCc);
    if (automated.empty() && entry == -1) return kForgetArmed;
    if (automated.size() != 1 || entry != automated[0]) return {Armed::Unclear, entry};
    return entry == kProbeParameter ? kNothingArmed : learnArmed(entry);
}

} // namespace learned_cc_registry
