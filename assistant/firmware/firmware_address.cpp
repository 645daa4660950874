/*
 * Decides whether a tool address may be used, by reducing it and the server's address to bare
 * hosts and comparing them. Both sides go through the same lower-casing, so letter case does not
 * matter, and ports are left out of the comparison.
 */
#include "assistant/firmware/firmware_address.h"

#include <algorithm>

#include "foundation/ascii.h"

namespace vt {
namespace {

std::string schemeOf(const std::string& address) {
  std::size_t colon = address.find("://");
  return colon == std::string::npos ? std::string() : asciiLowercase(address.substr(0, colon));
}

}  // namespace

std::string hostOfAddress(const std::string& address) {
  std::string scheme = schemeOf(address);
  if (scheme != "http" && scheme != "https") return {};
  std::string rest = address.substr(scheme.size() + 3);
  std::string authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string host;
  // A bracketed IPv6 address holds colons itself, so it is cut at "]" and not at the first colon.
  if (authority.starts_with("[")) {
    std::size_t close = authority.find(']');
    if (close == std::string::npos) return {};
    host = authority.substr(1, close - 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return asciiLowercase(host);
}

bool isAcceptableFirmUpdateToolAddress(const std::string& address, const std::string& serverURL,
                                       const std::vector<std::string>& allowedHosts) {
  // Text a client might read differently from this parser is refused outright.
  if (std::any_of(address.begin(), address.end(),
                  [](unsigned char c) { return c <= ' ' || c == '\\' || c == 0x7f; })) {
    return false;
  }
  if (schemeOf(address) != "https") return false;
  std::string host = hostOfAddress(address);
  // Must come before the comparison: a server address without a host also gives an empty text, and
  // the two would match.
  if (host.empty()) return false;
  if (host == hostOfAddress(serverURL)) return true;
  // Whole hosts are compared, so a listed host does not admit its subdomains.
  return std::any_of(allowedHosts.begin(), allowedHosts.end(),
                     [&](const std::string& allowed) { return asciiLowercase(allowed) == host; });
}

}  // namespace vt
