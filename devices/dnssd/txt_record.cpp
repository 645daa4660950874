/*
 * Splits a TXT record into keys and raw value bytes, and turns a value into text in a separate
 * step. A value that is not UTF-8 therefore spoils only itself, while a bad length spoils the
 * whole record.
 */
#include "devices/dnssd/txt_record.h"

#include "foundation/utf8.h"

namespace vt {

std::optional<TXTDictionary> parseTXTRecord(const Data& record) {
  TXTDictionary entries;
  std::size_t at = 0;
  while (at < record.size()) {
    std::size_t length = record[at++];
    // The length is compared with what is left; at is at most the record size here, so the
    // subtraction cannot wrap.
    if (length > record.size() - at) return std::nullopt;
    std::string_view entry(reinterpret_cast<const char*>(record.data() + at), length);
    at += length;
    std::size_t equals = entry.find('=');
    // Without "=" the position is npos and substr takes the whole entry as the key.
    std::string_view key = entry.substr(0, equals);
    if (key.empty()) continue;
    std::string_view value =
        equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
    // try_emplace leaves an existing entry alone, which makes the first of repeated keys count.
    entries.try_emplace(std::string(key), Data(value.begin(), value.end()));
  }
  return entries;
}

std::optional<std::string> textFromUTF8(const Data& bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (!isValidUTF8(text)) return std::nullopt;
  return text;
}

}  // namespace vt
