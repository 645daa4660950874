#pragma once
// The TXT record of a DNS-SD service: length-prefixed "key=value" strings.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/value.h"

namespace vt {

using TXTDictionary = std::map<std::string, Data, std::less<>>;

// Key -> value bytes. A key without "=" has an empty value; of repeated keys the first counts;
// strings with an empty key are skipped. A record whose lengths run past its end gives none.
std::optional<TXTDictionary> parseTXTRecord(const Data& record);

// The value as text when it is valid UTF-8, else none.
std::optional<std::string> textFromUTF8(const Data& bytes);

}  // namespace vt
