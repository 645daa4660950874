/*
 * Answers the platform's Wi-Fi calls from the public host model, converting between its access
 * points, whose names are strings, and the platform's networks, whose names are bytes. Calls that
 * name an interface come to nothing unless it is the host's own. The platform calls hold the mutex
 * while they use the model, but onNetwork does not, so it belongs before the code under test
 * starts.
 */
#include "sim/fake/fake_wifi.h"

namespace vt::sim {

using namespace platform;
namespace {

std::string text(const Data& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

WiFiNetwork network(const WiFiAccessPoint& ap) {
  return makeWiFiNetwork(Data(ap.ssid.begin(), ap.ssid.end()), ap.bssid, ap.security, ap.wpaTKIP,
                         ap.wpaAES);
}

}  // namespace

FakeWiFi::FakeWiFi() : previous_(platform::setWiFi(this)) {}

FakeWiFi::~FakeWiFi() {
  platform::setWiFi(previous_);
}

void FakeWiFi::onNetwork(const WiFiAccessPoint& network, std::optional<std::string> storedKey) {
  host.current = network;
  host.storedKey = std::move(storedKey);
  // Replaces the whole list, so further access points have to be added after this call.
  host.accessPoints = {network};
  host.ipv4Address = "192.168.1.20";
  host.ipv4SubnetMask = "255.255.255.0";
  host.ipv4Router = "192.168.1.1";
}

// Takes no lock, because its callers already hold mutex_, which is not recursive. Without an
// interface no name matches, not even interfaceName.
bool FakeWiFi::isInterface(const std::string& name) const {
  return host.hasInterface && name == host.interfaceName;
}

std::vector<WiFiInterface> FakeWiFi::interfaces() {
  std::lock_guard<std::mutex> g(mutex_);
  if (!host.hasInterface) return {};
  auto mode = static_cast<WiFiInterfaceMode>(host.mode);
  // linkActive counts only together with a current network.
  return {WiFiInterface{host.interfaceName, mode, host.linkActive && host.current.has_value()}};
}

std::optional<std::string> FakeWiFi::defaultInterface() {
  std::lock_guard<std::mutex> g(mutex_);
  if (!host.hasInterface) return std::nullopt;
  return host.interfaceName;
}

std::vector<WiFiService> FakeWiFi::services() {
  std::lock_guard<std::mutex> g(mutex_);
  if (!host.hasInterface || host.serviceID.empty()) return {};
  // An empty address in the model means that none is configured, which the platform type expresses
  // as no value.
  auto optionalText = [](const std::string& s) {
    return s.empty() ? std::nullopt : std::optional<std::string>(s);
  };
  WiFiIPv4Config ipv4{host.ipv4Method, optionalText(host.ipv4Address),
                      optionalText(host.ipv4SubnetMask), optionalText(host.ipv4Router)};
  return {WiFiService{host.serviceID, host.serviceName, host.interfaceName, ipv4}};
}

std::optional<WiFiNetwork> FakeWiFi::currentNetwork(const std::string& interfaceName) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!isInterface(interfaceName) || !host.current) return std::nullopt;
  return network(*host.current);
}

std::optional<std::string> FakeWiFi::storedKey(const std::string& interfaceName) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!isInterface(interfaceName) || !host.current) return std::nullopt;
  return host.storedKey;
}

std::optional<std::vector<WiFiNetwork>> FakeWiFi::scan(const std::string& interfaceName,
                                                       const std::optional<Data>& ssid) {
  std::lock_guard<std::mutex> g(mutex_);
  // Counted before the checks, so that scans that fail are counted too.
  ++scans;
  // No value means the scan failed; an empty list means it ran and saw nothing.
  if (!isInterface(interfaceName) || scanFails) return std::nullopt;
  std::vector<WiFiNetwork> seen;
  for (const WiFiAccessPoint& ap :
       host.scan(ssid ? std::optional<std::string>(text(*ssid)) : std::nullopt))
    seen.push_back(network(ap));
  return seen;
}

bool FakeWiFi::join(const std::string& interfaceName, const WiFiNetwork& network,
                    const std::string& key) {
  std::lock_guard<std::mutex> g(mutex_);
  return isInterface(interfaceName) && host.join(text(network.ssid), network.bssid, key);
}

bool FakeWiFi::leave(const std::string& interfaceName) {
  std::lock_guard<std::mutex> g(mutex_);
  return isInterface(interfaceName) && host.leave();
}

void FakeWiFi::requestJoin(const std::string& interfaceName, const Data& ssid,
                           const std::string&) {
  std::lock_guard<std::mutex> g(mutex_);
  // Records the name alone: the key is ignored and the current network stays as it was.
  if (isInterface(interfaceName)) host.requestedJoins.push_back(text(ssid));
}

}  // namespace vt::sim
