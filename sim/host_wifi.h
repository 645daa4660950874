#pragma once
// The host's Wi-Fi as the programs see it: the network it is on now, with its security and the
// key the keychain holds for it, and the access points in sight.

#include <string>
#include <vector>

namespace vt::sim {

struct AccessPointModel {
  std::string ssid;
  std::string authentication;  // "WPA2PSK", "OPEN", ...
  std::string encryption;      // "AES", "NONE", ...
};

struct HostWiFi {
  bool associated = false;
  std::string ssid;
  std::string authentication;
  std::string encryption;
  std::string keyMaterial;
  std::vector<AccessPointModel> accessPoints;
};

}  // namespace vt::sim
