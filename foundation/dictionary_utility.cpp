/*
 * Gives subsystems one set of functions for filling dictionaries. The typed adds wrap their
 * argument in a Value and go through the general add, so they share its rule that an existing
 * entry stays and its result. Setting and copying go through set instead, which replaces.
 */
#include "foundation/dictionary_utility.h"

namespace vt {

// A std::string must not be built from a null pointer, so null becomes an empty key.
std::string VTCFDictionaryUtilityCreateKey(const char* utf8) { return utf8 ? std::string(utf8) : std::string(); }

const Value* VTCFDictionaryUtilityGetValue(const Dict& dict, std::string_view key) { return dict.find(key); }

bool VTCFDictionaryUtilityAddValue(Dict& dict, std::string_view key, Value value) {
  return dict.add(std::string(key), std::move(value));
}

void VTCFDictionaryUtilitySetValue(Dict& dict, std::string_view key, Value value) {
  dict.set(std::string(key), std::move(value));
}

bool VTCFDictionaryUtilityAddNumber(Dict& dict, std::string_view key, std::int32_t number) {
  return VTCFDictionaryUtilityAddValue(dict, key, Value(number));
}

bool VTCFDictionaryUtilityAddString(Dict& dict, std::string_view key, std::string_view utf8) {
  return VTCFDictionaryUtilityAddValue(dict, key, Value(utf8));
}

bool VTCFDictionaryUtilityAddBoolean(Dict& dict, std::string_view key, bool value) {
  return VTCFDictionaryUtilityAddValue(dict, key, Value(value));
}

bool VTCFDictionaryUtilityAddDataFromString(Dict& dict, std::string_view key, std::string_view bytes) {
  // The range keeps zero bytes, and the Data type stores the entry as data instead of text.
  return VTCFDictionaryUtilityAddValue(dict, key, Value(Data(bytes.begin(), bytes.end())));
}

void VTCFDictionaryUtilityCopyAll(Dict& target, const Dict& source) {
  for (const auto& [k, v] : source) target.set(k, v);
}

}  // namespace vt
