#pragma once
// The host's Wi-Fi as the wireless programs need it: the Wi-Fi interfaces, the network services
// on them in service order with their IPv4 configuration, the network an interface is on with
// its security and the key stored for it, scans, joining a scanned network and leaving it, and a
// join request that is sent without waiting for its outcome. Results are plain values; a
// failure is an empty result or false.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt::platform {

// The interface modes, numbered as the wireless programs compare them.
enum class WiFiInterfaceMode { None = 0, Station = 1, IBSS = 2, HostAP = 3 };

// The security of a network: 0 none, 1 WEP, 2 WPA Personal, 3 WPA Personal mixed (WPA and
// WPA2), 4 WPA2 Personal; Other for everything else (dynamic WEP, enterprise, SAE, OWE, ...).
enum class WiFiSecurity { None = 0, WEP = 1, WPAPersonal = 2, WPAPersonalMixed = 3,
                          WPA2Personal = 4, Other = 5 };

enum class WiFiCipher { WEP40, WEP104, TKIP, AES };

struct WiFiInterface {
  std::string name;  // the interface's name, "wlan0"
  WiFiInterfaceMode mode = WiFiInterfaceMode::None;
  bool linkActive = false;  // its connection is up
};

// The IPv4 configuration of a service. method is "DHCP" for an automatically configured
// address and another text ("Manual", "Shared", "LinkLocal", "Off", ...) otherwise.
struct WiFiIPv4Config {
  std::string method;
  std::optional<std::string> address;
  std::optional<std::string> subnetMask;
  std::optional<std::string> router;
};

// A network service on a Wi-Fi interface.
struct WiFiService {
  std::string serviceID;
  std::string name;  // the user-visible name
  std::string interfaceName;
  WiFiIPv4Config ipv4;
};

// A network: the one an interface is on, or one a scan saw.
struct WiFiNetwork {
  Data ssid;          // the name as raw bytes
  std::string bssid;  // "00:1b:2c:03:4d:5e"
  WiFiSecurity security = WiFiSecurity::None;
  std::vector<WiFiCipher> wpaPairwiseCiphers;  // those of WPA version 1
};

// A network from the numbers of its security (0 to 4, anything else Other) and its WPA ciphers,
// as the models of the host's Wi-Fi give them.
WiFiNetwork makeWiFiNetwork(Data ssid, std::string bssid, std::int64_t security, bool wpaTKIP,
                            bool wpaAES);

class WiFi {
 public:
  virtual ~WiFi() = default;
  virtual std::vector<WiFiInterface> interfaces() = 0;
  // The interface the wireless programs use when none is named; none without Wi-Fi.
  virtual std::optional<std::string> defaultInterface() = 0;
  // The services of the Wi-Fi interfaces, in service order.
  virtual std::vector<WiFiService> services() = 0;
  // None when the interface is on no network.
  virtual std::optional<WiFiNetwork> currentNetwork(const std::string& interfaceName) = 0;
  // The key stored for the interface's current network (empty for an open one); none when
  // none is stored, the user's secret store refuses it, or it is no key a machine can use (a
  // WEP passphrase, which only NetworkManager turns into the key).
  virtual std::optional<std::string> storedKey(const std::string& interfaceName) = 0;
  // Every network in sight, or those of one name; none when the scan fails.
  virtual std::optional<std::vector<WiFiNetwork>> scan(const std::string& interfaceName,
                                                       const std::optional<Data>& ssid) = 0;
  // Joins a network a scan saw and waits for the outcome. The user's saved settings are
  // never changed.
  virtual bool join(const std::string& interfaceName, const WiFiNetwork& network,
                    const std::string& key) = 0;
  // Leaves the network joined last and returns to the one the interface was on before.
  virtual bool leave(const std::string& interfaceName) = 0;
  // Asks for an association with a network by name and returns at once.
  virtual void requestJoin(const std::string& interfaceName, const Data& ssid,
                           const std::string& key) = 0;
};

// The backend in force for the process (the NetworkManager one unless another was installed).
WiFi& wifi();
// Installs a backend (nullptr restores the NetworkManager one); returns the one it replaces.
WiFi* setWiFi(WiFi* backend);

}  // namespace vt::platform
