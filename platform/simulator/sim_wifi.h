#pragma once
// The WiFi backend on the simulator: the host's Wi-Fi model of vtsim's scenario ("HostWiFi"):
// its interface and service, the network it is on with its stored key, the access points in
// sight (a machine's setup access point among them), joins that succeed with the access
// point's key, leaving back to the network before, and join requests that only get recorded.

#include "platform/simulator/sim_channel.h"
#include "platform/wifi.h"

namespace vt::platform::simulator {

class SimWiFi : public WiFi {
 public:
  explicit SimWiFi(SimChannel channel) : channel_(std::move(channel)) {}

  std::vector<WiFiInterface> interfaces() override;
  std::optional<std::string> defaultInterface() override;
  std::vector<WiFiService> services() override;
  std::optional<WiFiNetwork> currentNetwork(const std::string& interfaceName) override;
  std::optional<std::string> storedKey(const std::string& interfaceName) override;
  std::optional<std::vector<WiFiNetwork>> scan(const std::string& interfaceName,
                                               const std::optional<Data>& ssid) override;
  bool join(const std::string& interfaceName, const WiFiNetwork& network,
            const std::string& key) override;
  bool leave(const std::string& interfaceName) override;
  void requestJoin(const std::string& interfaceName, const Data& ssid,
                   const std::string& key) override;

 private:
  // Whether the host's interface has that name.
  bool isInterface(const std::string& interfaceName) const;

  SimChannel channel_;
};

}  // namespace vt::platform::simulator
