#pragma once
// Property lists: XML and binary are read, XML is written.
// Readers never fail: a missing or unreadable file gives no value, and readPlistDict gives an
// empty dictionary for anything that is not a dictionary.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/value.h"

namespace vt {

std::optional<Value> parsePlist(std::string_view bytes);
std::optional<Value> readPlist(const std::string& path);
Dict readPlistDict(const std::string& path);
std::string toXmlPlist(const Value& value);
// Writes the XML form to a temporary file beside path, then renames it over path.
bool writePlistAtomically(const std::string& path, const Value& value, mode_t mode = 0644);

}  // namespace vt
