#pragma once
// A WiFi for unit tests: the host's Wi-Fi model of sim/ in-process. The test sets up `host`
// (its interface, service, current network, stored key and access points) before the code
// under test runs, and reads what joins and join requests did to it afterwards.

#include <mutex>

#include "platform/wifi.h"
#include "sim/host_wifi.h"

namespace vt::sim {

class FakeWiFi : public platform::WiFi {
 public:
  FakeWiFi();            // installs itself as the process's WiFi
  ~FakeWiFi() override;  // and restores the previous one

  HostWiFi host;
  bool scanFails = false;
  int scans = 0;  // how many scans were asked for

  // The host on that network as on a home network: joined, the key stored (none: no key
  // stored), the network in sight, an address by DHCP (192.168.1.20/24, router 192.168.1.1).
  void onNetwork(const WiFiAccessPoint& network, std::optional<std::string> storedKey);

  std::vector<platform::WiFiInterface> interfaces() override;
  std::optional<std::string> defaultInterface() override;
  std::vector<platform::WiFiService> services() override;
  std::optional<platform::WiFiNetwork> currentNetwork(const std::string& interfaceName) override;
  std::optional<std::string> storedKey(const std::string& interfaceName) override;
  std::optional<std::vector<platform::WiFiNetwork>> scan(const std::string& interfaceName,
                                               const std::optional<Data>& ssid) override;
  bool join(const std::string& interfaceName, const platform::WiFiNetwork& network,
            const std::string& key) override;
  bool leave(const std::string& interfaceName) override;
  void requestJoin(const std::string& interfaceName, const Data& ssid,
                   const std::string& key) override;

 private:
  bool isInterface(const std::string& name) const;

  std::mutex mutex_;
  platform::WiFi* previous_;
};

}  // namespace vt::sim
