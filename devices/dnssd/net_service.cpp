/*
 * Answers single questions about one DNS-SD service, each as an optional text, list or yes/no. The
 * TXT questions all end in txtText, which parses the whole record afresh on each call, so nothing
 * is cached and a changed record shows at the next call. Maker and model first go through
 * typedTXTText, which picks the key by service type. The device URI needs name, type and domain,
 * while the address list needs only the resolved addresses.
 */
#include "devices/dnssd/net_service.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

#include "devices/dnssd/txt_record.h"

namespace vt {
namespace {

const char kPdlDatastream[] = "_pdl-datastream._tcp.";

// None covers a missing record, a malformed one, an absent key and a value that is not UTF-8. A
// key that is present without a value gives an empty text instead. Keys are compared byte for
// byte, so "PDL" does not answer for "pdl".
std::optional<std::string> txtText(const NetServiceRef& service, std::string_view key) {
  if (!service || !service->txtData) return std::nullopt;
  std::optional<TXTDictionary> txt = parseTXTRecord(*service->txtData);
  if (!txt) return std::nullopt;
  auto it = txt->find(key);
  if (it == txt->end()) return std::nullopt;
  return textFromUTF8(it->second);
}

// The TXT key that holds the maker (or model) for the service's type, or none.
std::optional<std::string> typedTXTText(const NetServiceRef& service, const char* printerKey,
                                        const char* scannerKey) {
  if (!service || !service->type) return std::nullopt;
  const std::string& type = *service->type;
  // Types are compared whole, with case and the final dot, so "_ipps._tcp." or "_ipp._tcp" falls
  // through to none.
  if (type == kPdlDatastream || type == "_printer._tcp." || type == "_ipp._tcp.") {
    return txtText(service, printerKey);
  }
  if (type == "_scanner._tcp.") return txtText(service, scannerKey);
  return std::nullopt;
}

// A link-local IPv6 address is reachable only through its interface: "%lo", "%3" when the
// interface has no name here; nothing for other addresses.
std::string zone(const platform::SocketAddress& a) {
  // The test is on the scope id, so an IPv6 address resolved without one gets no suffix.
  if (a.family != AF_INET6 || a.scopeId == 0) return "";
  char name[IF_NAMESIZE] = {};
  if (if_indextoname(a.scopeId, name)) return std::string("%") + name;
  return "%" + std::to_string(a.scopeId);
}

}  // namespace

std::optional<std::string> VTNetServiceGetName(const NetServiceRef& service) {
  return service ? service->name : std::nullopt;
}

std::optional<std::string> VTNetServiceCopyManufacturer(const NetServiceRef& service) {
  return typedTXTText(service, "usb_MFG", "mfg");
}

std::optional<std::string> VTNetServiceCopyModel(const NetServiceRef& service) {
  return typedTXTText(service, "usb_MDL", "mdl");
}

std::optional<std::string> VTNetServiceCopyNote(const NetServiceRef& service) {
  return txtText(service, "note");
}

bool VTNetServiceSupportsURF(const NetServiceRef& service) {
  std::optional<std::string> pdl = txtText(service, "pdl");
  if (!pdl) return false;
  // Lowers ASCII letters only, independent of the locale, so that one search below covers
  // "IMAGE/URF" as well.
  std::transform(pdl->begin(), pdl->end(), pdl->begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return pdl->find("image/urf") != std::string::npos;
}

std::optional<std::vector<std::string>> VTNetServiceCopyAddressList(const NetServiceRef& service) {
  if (!service) return std::nullopt;
  std::vector<std::string> list;
  for (const platform::SocketAddress& a : service->addresses) {
    char text[INET6_ADDRSTRLEN] = {};
    // inet_ntop takes no input length and reads 4 or 16 bytes according to the family, so the
    // stored size must match before the call.
    bool ipv4 = a.family == AF_INET && a.address.size() == 4;
    bool ipv6 = a.family == AF_INET6 && a.address.size() == 16;
    if ((ipv4 || ipv6) && inet_ntop(a.family, a.address.data(), text, sizeof text)) {
      list.push_back(text + zone(a));
    }
  }
  // A caller that gets a list can count on at least one entry.
  if (list.empty()) return std::nullopt;
  return list;
}

std::string VTNetServiceEscapeName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  // The byte must be unsigned: 0xC3 then gives the indexes 12 and 3, hence "%C3", where a signed
  // char would index kHex with a negative number.
  for (unsigned char c : name) {
    bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alphanumeric ||
        std::string_view("!$'*-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0x0F];
    }
  }
  return escaped;
}

std::optional<std::string> VTNetServiceCopyDeviceURI(const NetServiceRef& service) {
  if (!service || !service->name || !service->type || !service->domain) return std::nullopt;
  std::string uri =
      "dnssd://" + VTNetServiceEscapeName(*service->name) + "." + *service->type + *service->domain;
  if (*service->type == kPdlDatastream) uri += "/?bidi";
  return uri;
}

}  // namespace vt
