#pragma once
// The host's Wi-Fi as the wireless programs see it: its interface with its mode and link, the
// service on it with its IPv4 configuration, the network it is on and the key stored for that
// network, and the access points in sight (home networks, a machine's setup access point).
// Joining needs the access point's key and remembers the network left, so that leaving goes
// back to it (also after a refused join, which leaves the host on no network); join requests sent without waiting are recorded.

#include <optional>
#include <string>
#include <vector>

namespace vt::sim {

struct WiFiAccessPoint {
  std::string ssid;   // the name's bytes
  std::string bssid;  // as the interface reports it, "00:1b:2c:03:4d:5e"
  int security = 0;   // 0 none, 1 WEP, 2 WPA, 3 WPA and WPA2, 4 WPA2, 5 anything else
  bool wpaTKIP = false;  // the pairwise ciphers of WPA version 1
  bool wpaAES = false;
  std::string key;       // the key a join needs; empty for an open network
  bool joinable = true;  // false: every join fails
};

struct HostWiFi {
  bool hasInterface = true;
  std::string interfaceName = "wlan0";
  int mode = 1;            // 1 station, 2 ad hoc, 3 access point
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
  // Joins the access point of that name and BSSID when the key is its key; a refused join
  // leaves the host on no network (leaving then goes back to the one before).
  bool join(const std::string& ssid, const std::string& bssid, const std::string& key);
  // Back to the network the host was on before the first join; false with no join to undo.
  bool leave();

 private:
  struct Before {
    std::optional<WiFiAccessPoint> network;
    std::optional<std::string> key;
  };
  std::optional<Before> beforeJoin_;
};

}  // namespace vt::sim
