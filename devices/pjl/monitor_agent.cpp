/*
 * Takes a device URI apart into a Dict of named fields. getDictWithDeviceURI cuts off the scheme
 * and hands the rest to one reader per scheme. The usb reader splits first and decodes each field,
 * while the dnssd text is decoded as a whole before it is split. The vendor name set on the agent
 * matters only for dnssd, where it has to be set before the call to be separated from the model.
 */
#include "devices/pjl/monitor_agent.h"

#include <vector>

#include "devices/usb/percent_encoding.h"

namespace vt {
namespace {

// Gives at least one piece, even for an empty text, so callers may read element 0 unchecked.
// Neighbouring separators give empty pieces: "a//b" split at "/" is "a", "" and "b".
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// The URI is split as it stands and each field decoded afterwards, so that an escaped "/", "?"
// or "=" inside a name stays in that name.
bool readUSB(std::string_view remainder, Dict& dict) {
  std::vector<std::string> parts = split(remainder, '/');
  auto set = [&dict](const char* key, const std::string& field) {
    std::optional<std::string> decoded = percentDecode(field);
    // One field that cannot be decoded, such as "XJ%ZZ", makes the whole URI unreadable.
    if (decoded) dict.set(key, *decoded);
    return decoded.has_value();
  };
  dict.set("Location", "USB");
  if (!set("VendorName", parts[0])) return false;
  if (parts.size() < 2) return true;
  std::vector<std::string> pieces = split(parts[1], '?');
  if (!set("ModelName", pieces[0])) return false;
  // The last name=value pair wins, whatever its name.
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    std::vector<std::string> fields = split(pieces[i], '=');
    // Only a piece with exactly one "=" counts: "serial=a=b" splits into three fields and is
    // passed over, as is "junk" with one.
    if (fields.size() == 2 && !set("SerialNumber", fields[1])) return false;
  }
  return true;
}

// Expects parts that are already decoded and reads only the first; what follows the first "/",
// such as "?bidi", is ignored.
bool readDNSSD(const std::vector<std::string>& parts, const std::optional<std::string>& vendor,
               Dict& dict) {
  std::vector<std::string> host = split(parts[0], '.');
  if (host.size() < 3) return false;
  // The host normally ends in a dot, so its last piece is empty: "XJ._ipp._tcp.local." splits into
  // five pieces and the fourth, "local", is taken.
  dict.set("Location", host[host.size() - 2]);
  std::string_view name = host[0];
  std::string_view words = name;
  if (vendor && !vendor->empty() && name.starts_with(*vendor)) {
    dict.set("VendorName", *vendor);
    // Drops the vendor and the one character after it: "Acme XJ-100" leaves "XJ-100". The length
    // check keeps substr within the name when nothing follows.
    words = name.size() > vendor->size() + 1 ? name.substr(vendor->size() + 1) : "";
  } else {
    dict.set("VendorName", "");
  }
  std::string model;
  bool any = false;
  for (const std::string& word : split(words, ' ')) {
    // Drops bracketed words: "XJ-100 series [0011AABBCCDD]" becomes "XJ-100 series".
    if (word.starts_with("[") || word.starts_with(".") || word.ends_with("]") || word == " ") {
      continue;
    }
    // The flag, not an empty model, tells whether a word was taken, so empty words from double
    // spaces are kept and the spacing survives.
    if (any) model += " ";
    model += word;
    any = true;
  }
  if (any) dict.set("ModelName", model);
  return true;
}

}  // namespace

std::optional<Dict> VTMonitorAgent::getDictWithDeviceURI(std::string_view deviceURI) const {
  std::size_t separator = deviceURI.find("://");
  // Position 0 means an empty scheme, as in "://x".
  if (separator == std::string_view::npos || separator == 0) return std::nullopt;
  std::string_view scheme = deviceURI.substr(0, separator);
  std::string_view escaped = deviceURI.substr(separator + 3);

  Dict dict;
  if (scheme == "usb") {
    if (!readUSB(escaped, dict)) return std::nullopt;
  } else if (scheme == "dnssd") {
    std::optional<std::string> remainder = percentDecode(escaped);
    if (!remainder || !readDNSSD(split(*remainder, '/'), mVendorName, dict)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (dict.empty()) return std::nullopt;
  return dict;
}

}  // namespace vt
