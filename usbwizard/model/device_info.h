#pragma once
// TAVODeviceInfo: what the machine told about itself in the capability record of its network
// list.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

struct TAVODeviceInfo {
  std::string supportChannel;             // "458843", such as 1;3;4-8;11;12
  std::string supportAuth;                // "Auth", hexadecimal bit mask: bit n-1 for method code n
  std::string supportWLanMode;            // "458842"
  std::string macAddress;                 // "458971.2", written back unchanged with the settings
  std::vector<std::string> clientIndexs;  // "459331.*" of each client certificate
  std::vector<std::string> clientNames;   // "459332.*", hex text of UTF-8
  std::int64_t CACerNum = 0;              // "459333"
  std::int64_t deviceCerNum = 0;          // "459329"

  // Fills the fields from a network list (element 0 the capability record, then the access
  // point and certificate records); missing fields keep their defaults.
  static TAVODeviceInfo fromNetworkList(const Array& list);
};

}  // namespace vt
