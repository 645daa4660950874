#include "devices/dnssd/txt_record.h"

#include <cstdint>

namespace vt {

std::optional<TXTDictionary> parseTXTRecord(const Data& record) {
  TXTDictionary entries;
  std::size_t at = 0;
  while (at < record.size()) {
    std::size_t length = record[at++];
    if (length > record.size() - at) return std::nullopt;
    std::string_view entry(reinterpret_cast<const char*>(record.data() + at), length);
    at += length;
    std::size_t equals = entry.find('=');
    std::string_view key = entry.substr(0, equals);
    if (key.empty()) continue;
    std::string_view value =
        equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
    entries.try_emplace(std::string(key), Data(value.begin(), value.end()));
  }
  return entries;
}

std::optional<std::string> textFromUTF8(const Data& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint8_t lead = bytes[i];
    std::size_t extra;
    std::uint32_t code;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      code = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (extra > bytes.size() - i - 1) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      std::uint8_t next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return std::nullopt;
    i += extra + 1;
  }
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace vt
