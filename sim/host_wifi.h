#pragma once
// The host's Wi-Fi as the programs see it: the network it is on now, with its security and the
// key the keychain holds for it, and the access points in sight.

#include <optional>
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

// A network the host's Wi-Fi can see: a home network or a machine's setup access point.
struct WiFiAccessPoint {
  std::string ssid;   // the name's bytes
  std::string bssid;  // as the interface reports it, "00:1b:2c:03:4d:5e"
  int security = 0;   // 0 none, 1 WEP, 2 WPA, 3 WPA and WPA2, 4 WPA2, 5 anything else
  bool wpaTKIP = false;  // the pairwise ciphers of WPA version 1
  bool wpaAES = false;
  std::string key;       // the key a join needs; empty for an open network
  bool joinable = true;  // false: every join fails
};

// The host's Wi-Fi interface: its mode and link, the service on it with its IPv4
// configuration, the network it is on and the key stored for that network, the access points
// in sight. Joining remembers the network left for leaving again; join requests sent without
// waiting are recorded.
struct WiFiHost {
  std::string interfaceName = "wlan0";
  int mode = 1;  // 1 station, 2 ad hoc, 3 access point
  bool hasInterface = true;
  bool linkActive = true;  // with a current network: its connection is up
  std::string serviceID = "wifi-service";
  std::string serviceName = "Wi-Fi";
  std::string ipv4Method = "DHCP";
  std::string ipv4Address, ipv4SubnetMask, ipv4Router;
  std::optional<WiFiAccessPoint> current;
  std::optional<std::string> storedKey;  // none: the keychain holds no key for it
  std::vector<WiFiAccessPoint> accessPoints;
  std::vector<std::string> requestedJoins;

  std::vector<WiFiAccessPoint> scan(const std::optional<std::string>& ssid) const;
  // Joins the access point of that name and BSSID when the key is its key.
  bool join(const std::string& ssid, const std::string& bssid, const std::string& key);
  // Back to the network the host was on before the last join; false with no join to undo.
  bool leave();

 private:
  struct Before {
    std::optional<WiFiAccessPoint> network;
    std::optional<std::string> key;
  };
  std::optional<Before> beforeJoin_;
};

}  // namespace vt::sim
