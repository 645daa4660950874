#pragma once
// Property lists: XML and binary are read, XML is written.
// Readers never fail: a missing or unreadable file gives no value, and readPlistDict gives an
// empty dictionary for anything that is not a dictionary. Files are read only when they are
// regular files (or links to one) of at most kPlistMaxBytes; bytes larger than that, or nested
// or unfolding beyond kPlistShapeLimits, are refused before libplist sees them. Each refusal
// logs one line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/plist_shape.h"
#include "foundation/value.h"

namespace vt {

inline constexpr std::size_t kPlistMaxBytes = std::size_t{8} << 20;
inline constexpr PlistShapeLimits kPlistShapeLimits{64, std::size_t{1} << 20};

std::optional<Value> parsePlist(std::string_view bytes);
std::optional<Value> readPlist(const std::string& path);
Dict readPlistDict(const std::string& path);
// The keys of the dictionary under key in the file's top dictionary, in the file's order (a
// Dict keeps its keys sorted); empty when the file, the key or the dictionary is missing.
std::vector<std::string> readPlistDictKeysInFileOrder(const std::string& path, std::string_view key);
// A well-formed XML document. Text that XML cannot carry as it is (control characters, a NUL,
// bytes that are no UTF-8, CR) is written as data, so it reads back as data with every byte; a
// key of that kind (keys are the system's own names) is written as xmlCharactersOnly gives it.
std::string toXmlPlist(const Value& value);
// Writes the XML form to a temporary file beside path, then renames it over path.
bool writePlistAtomically(const std::string& path, const Value& value, mode_t mode = 0644);

}  // namespace vt
