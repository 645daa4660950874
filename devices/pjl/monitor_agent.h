#pragma once
// VTMonitorAgent: what the agents that question a machine share, the parser of device URIs.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/value.h"

namespace vt {

class VTMonitorAgent {
 public:
  virtual ~VTMonitorAgent() = default;

  // The parts of a "usb" or "dnssd" device URI: "VendorName", "ModelName", "Location" and (usb)
  // "SerialNumber", from the URI with its percent-escapes removed. None for another scheme, an
  // unreadable URI, or a dnssd host part with fewer than three dot-separated pieces.
  std::optional<Dict> getDictWithDeviceURI(std::string_view deviceURI) const;

  // The vendor name a dnssd service name is checked against.
  const std::optional<std::string>& vendorName() const { return mVendorName; }
  void setVendorName(std::optional<std::string> name) { mVendorName = std::move(name); }

 protected:
  std::optional<std::string> mVendorName;
};

}  // namespace vt
