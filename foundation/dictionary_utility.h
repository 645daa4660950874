#pragma once
// The dictionary operations shared by every subsystem that fills result dictionaries.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/value.h"

namespace vt {

// A text key made from UTF-8 bytes.
std::string VTCFDictionaryUtilityCreateKey(const char* utf8);
// The value stored under key, or nullptr when the key is absent.
const Value* VTCFDictionaryUtilityGetValue(const Dict& dict, std::string_view key);
// Adds the value only when the key is absent; the first value stored under a key stays.
bool VTCFDictionaryUtilityAddValue(Dict& dict, std::string_view key, Value value);
void VTCFDictionaryUtilitySetValue(Dict& dict, std::string_view key, Value value);
bool VTCFDictionaryUtilityAddNumber(Dict& dict, std::string_view key, std::int32_t number);
bool VTCFDictionaryUtilityAddString(Dict& dict, std::string_view key, std::string_view utf8);
bool VTCFDictionaryUtilityAddBoolean(Dict& dict, std::string_view key, bool value);
// Adds the bytes of a text as data.
bool VTCFDictionaryUtilityAddDataFromString(Dict& dict, std::string_view key, std::string_view bytes);
// Copies every entry of source into target, replacing entries of the same key.
void VTCFDictionaryUtilityCopyAll(Dict& target, const Dict& source);

// Releases an object if present.
template <typename T>
void VTCFDictionaryUtilityRelease(std::optional<T>& object) {
  object.reset();
}

}  // namespace vt
