#pragma once
// For tests: the dictionary VTWiFiInfoOfMac gives for the host's network.

#include <string>

#include "foundation/value.h"

namespace vt {

Dict wifiInfo(const std::string& ssid, const std::string& authentication,
              const std::string& encryption, const std::string& key);

}  // namespace vt
