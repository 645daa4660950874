#pragma once
// TAVODeviceInfo: what the machine told about itself in the capability record of its network
// list.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

struct TAVODeviceInfo {
  std::string supportChannel;             // kWirelessChannelsObject, such as 1;3;4-8;11;12
  std::string supportAuth;                // "Auth", hexadecimal bit mask: bit n-1 for method code n
  std::string supportWLanMode;            // kWirelessModesObject
  std::string macAddress;                 // kWirelessMACAddressObject, written back unchanged
  std::vector<std::string> clientIndexs;  // kCertificateIndexColumn of each client certificate
  std::vector<std::string> clientNames;   // kCertificateNameColumn, hex text of UTF-8
  std::int64_t CACerNum = 0;              // kCACertificateCountObject
  std::int64_t deviceCerNum = 0;          // kDeviceCertificateCountObject

  // Fills the fields from a network list (element 0 the capability record, then the access
  // point and certificate records); missing fields keep their defaults.
  static TAVODeviceInfo fromNetworkList(const Array& list);
};

}  // namespace vt
