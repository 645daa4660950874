#pragma once
// VTDevice builds device records: immutable dictionaries (keys in device_keys.h) describing one
// machine found on the network or on USB. Every key a record form lists is present; a text that
// could not be found is the empty text.

#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"
#include "platform/dnssd.h"

namespace vt {

// The network record differs between the two programs that search the network.
enum class VTNetworkRecordStyle {
  LumoraOSX,  // with "model name"
  Skyloom,    // without "model name", with "locationID" 0 and "is enable AirPrint"
};

class VTDevice {
 public:
  // The record of a resolved DNS-SD service (none gives empty texts and lists); types are the
  // browsed types that hold the service.
  static Dict initWithService(const platform::NetServiceRef& service,
                              const std::optional<std::vector<std::string>>& types,
                              VTNetworkRecordStyle style = VTNetworkRecordStyle::LumoraOSX);
  // The record of a machine on USB from its IEEE 1284 manufacturer and model and its USB
  // device URI. Unless all three are given, every text of the record is empty.
  static Dict initWithUsbMFG(const std::optional<std::string>& manufacturer,
                             const std::optional<std::string>& model,
                             const std::optional<std::string>& deviceURI);
};

}  // namespace vt
