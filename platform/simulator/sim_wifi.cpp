#include "platform/simulator/sim_wifi.h"

#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator {

std::optional<Dict> SimWiFi::currentNetwork() const {
  std::optional<wire::WiFiCurrent::Reply> reply = call<wire::WiFiCurrent>(channel_);
  if (!reply || !reply->ssid) return std::nullopt;
  return wire::encode(*reply);
}

std::vector<Dict> SimWiFi::visibleNetworks() const {
  std::vector<Dict> networks;
  std::optional<wire::WiFiScan::Reply> reply = call<wire::WiFiScan>(channel_);
  if (reply) {
    for (const wire::AccessPoint& ap : reply->networks) networks.push_back(wire::encode(ap));
  }
  return networks;
}

}  // namespace vt::platform::simulator
