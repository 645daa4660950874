#pragma once
// The host's Wi-Fi on the simulator: the network the host is on now as the Wi-Fi information
// dictionary ("SSID", "Authentication", "Encryption", "KeyMaterial", all texts) and the access
// points in sight ("SSID", "Authentication", "Encryption"), from the scenario's "HostWiFi".

#include <optional>
#include <vector>

#include "platform/simulator/sim_channel.h"

namespace vt::platform::simulator {

class SimWiFi {
 public:
  explicit SimWiFi(SimChannel channel) : channel_(std::move(channel)) {}
  // None when the host is on no wireless network (or the simulator cannot be reached).
  std::optional<Dict> currentNetwork() const;
  std::vector<Dict> visibleNetworks() const;

 private:
  SimChannel channel_;
};

}  // namespace vt::platform::simulator
