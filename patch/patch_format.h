// The ".repatch" patch file: one sound of the instrument as a small XML
// document. The root DaverizAdiro holds the device's English name and a
// Properties element naming the device by product identifier, whose one Object
// carries a Value element per parameter key:
//
//   <DaverizAdiro version="1.0">
//     <DeviceNameInEnglish>Quorvane Corvel</DeviceNameInEnglish>
//     <Properties deviceProductID="com.quorvane.Corvel" deviceVersion="1.0.0">
//       <Object name="custom_properties">
//         <Value property="pitch_range" type="number">11</Value>
//         ...
//
// The file numbers a few enumerations differently from the parameter steps,
// leaving gaps; these helpers hold both directions of that renumbering and the
// reader's conversion from a file number to a normalized value.
#pragma once

#include <cstdint>

namespace patch_format {

inline constexpr const wchar_t* kRoot = L"DaverizAdiro";
inline constexpr const wchar_t* kRootVersionAttribute = L"version";
inline constexpr const wchar_t* kRootVersion = L"1.0";
inline constexpr const wchar_t* kDeviceName = L"DeviceNameInEnglish";
inline constexpr const wchar_t* kDeviceNameText = L"Quorvane Corvel";
inline constexpr const wchar_t* kProperties = L"Properties";
inline constexpr const wchar_t* kProductIdAttribute = L"deviceProductID";
inline constexpr const wchar_t* kProductId = L"com.quorvane.Corvel";
inline constexpr const wchar_t* kDeviceVersionAttribute = L"deviceVersion";
inline constexpr const wchar_t* kDeviceVersion = L"1.0.0";
inline constexpr const wchar_t* kObject = L"Object";
inline constexpr const wchar_t* kObjectNameAttribute = L"name";
inline constexpr const wchar_t* kObjectName = L"custom_properties";
inline constexpr const wchar_t* kValue = L"Value";
inline constexpr const wchar_t* kKeyAttribute = L"property";
inline constexpr const wchar_t* kTypeAttribute = L"type";
inline constexpr const wchar_t* kNumberType = L"number";
inline constexpr const wchar_t* kBooleanType = L"boolean";
inline constexpr const wchar_t* kTrue = L"true";
inline constexpr const wchar_t* kFalse = L"false";

// Wide characters of a value text and of the reader's current key, the
// terminator included.
constexpr int32_t kTextSize = 100;

// True for the 70 parameters a patch file carries; the wheels, the two Semi
// knobs, Resonance Compensation and Glide On are not written (but are read).
bool isWritten(int32_t index);

// True for the three parameters written as "true" or "false".
bool isBoolean(int32_t index);

// The file's number for a step of parameter index: the sources and PGM
// destinations skip 4, the PGM shapings skip 5, 6 and 20.
int32_t fileNumberForStep(int32_t index, int32_t step);

// The way back, in single precision, for any number a file may hold; numbers
// the writer never produces map as the same rules give (shaping 20 reads 18).
float stepForFileNumber(int32_t index, float number);

// The normalized value of a (renumbered) file number: step / N for a stepped
// parameter, (offset + 7) / 14 for the two Semi parameters, which the file
// states as a semitone offset, and the number itself for a continuous one.
float normalizedForFileNumber(int32_t index, float number);

// The parameter whose patch key is exactly key (case-sensitive), or -1.
int32_t parameterForKey(const wchar_t* key);

} // namespace patch_format
