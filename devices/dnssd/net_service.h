#pragma once
// What the device records read from a DNS-SD service: name, maker and model from the TXT
// record, the "note" (location), URF support, addresses and the dnssd device URI.
// Every function accepts an empty service and then gives none (or false).

#include <optional>
#include <string>
#include <vector>

#include "platform/dnssd.h"

namespace vt {

using platform::NetServiceRef;

std::optional<std::string> VTNetServiceGetName(const NetServiceRef& service);
// TXT "usb_MFG" for "_pdl-datastream._tcp.", "_printer._tcp." and "_ipp._tcp.", TXT "mfg" for
// "_scanner._tcp.", none for other types.
std::optional<std::string> VTNetServiceCopyManufacturer(const NetServiceRef& service);
// The same rule with "usb_MDL" and "mdl".
std::optional<std::string> VTNetServiceCopyModel(const NetServiceRef& service);
std::optional<std::string> VTNetServiceCopyNote(const NetServiceRef& service);
// True when TXT "pdl" lists "image/urf" (in any case).
bool VTNetServiceSupportsURF(const NetServiceRef& service);
// IPv4 dotted and IPv6 texts (without scope) in the order resolved; none without either.
std::optional<std::vector<std::string>> VTNetServiceCopyAddressList(const NetServiceRef& service);
// "dnssd://" escaped name "." type domain, with "/?bidi" for "_pdl-datastream._tcp.".
std::optional<std::string> VTNetServiceCopyDeviceURI(const NetServiceRef& service);

// The service name with everything but ASCII letters, digits and ! $ ' * - . _ ~ written as
// %XX of its UTF-8 bytes.
std::string VTNetServiceEscapeName(const std::string& name);

}  // namespace vt
