/*
 * Changes the host's current network and stored key on joining and leaving, with beforeJoin_
 * holding the state to go back to.
 */
#include "sim/host_wifi.h"

namespace vt::sim {

std::vector<WiFiAccessPoint> HostWiFi::scan(const std::optional<std::string>& ssid) const {
  std::vector<WiFiAccessPoint> seen;
  for (const WiFiAccessPoint& ap : accessPoints)
    if (!ssid || ap.ssid == *ssid) seen.push_back(ap);
  return seen;
}

bool HostWiFi::join(const std::string& ssid, const std::string& bssid, const std::string& key) {
  for (const WiFiAccessPoint& ap : accessPoints) {
    if (ap.ssid != ssid || ap.bssid != bssid) continue;
    // Kept from the first join only: after joining A and then B from home, leave returns to home,
    // not to A.
    if (!beforeJoin_) beforeJoin_ = Before{current, storedKey};
    if (!ap.joinable || ap.key != key) {
      current.reset();  // as a real interface, it has left its network to try
      return false;
    }
    current = ap;
    storedKey = key;
    return true;
  }
  // An access point not in sight changes nothing.
  return false;
}

bool HostWiFi::leave() {
  if (!beforeJoin_) return false;
  current = beforeJoin_->network;
  storedKey = beforeJoin_->key;
  beforeJoin_.reset();
  return true;
}

}  // namespace vt::sim
