#include "wifi/bssid.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vt {

std::string VTNormalizedBSSID(const std::string& bssid) {
  std::vector<std::string> parts(1);
  for (char c : bssid) {
    if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() != 6) return " ";
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += ':';
    joined += part.size() < 2 ? "0" + part : part;
  }
  return joined;
}

bool VTSameBSSID(const std::string& a, const std::string& b) {
  std::string x = VTNormalizedBSSID(a), y = VTNormalizedBSSID(b);
  if (x == " " || y == " ") return false;
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
    return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
  });
}

}  // namespace vt
