/*
 * Answers Wi-Fi calls from the simulator's state, which describes at most one interface. Nothing
 * is cached: each method asks for the state afresh, and those given an interface name go on only
 * if it matches. Requests such as a scan or a join do not carry the name, so that check is what
 * ties them to an interface. A missing reply reads as no interface, no result or false.
 */
#include "platform/simulator/sim_wifi.h"

#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator {
namespace {

WiFiNetwork network(const wire::WiFiNetworkDescription& d) {
  return makeWiFiNetwork(d.ssid, d.bssid, d.security, d.wpaTKIP, d.wpaAES);
}

}  // namespace

bool SimWiFi::isInterface(const std::string& interfaceName) const {
  std::optional<wire::WiFiState::Reply> state = call<wire::WiFiState>(channel_);
  // An empty optional never equals a string, so without an interface no name matches, not even an
  // empty one.
  return state && state->interfaceName == interfaceName;
}

std::vector<WiFiInterface> SimWiFi::interfaces() {
  std::optional<wire::WiFiState::Reply> state = call<wire::WiFiState>(channel_);
  if (!state || !state->interfaceName) return {};
  // The mode crosses as a plain value and is cast unchecked, so the simulator's numbering must
  // agree with WiFiInterfaceMode.
  return {WiFiInterface{*state->interfaceName, static_cast<WiFiInterfaceMode>(state->mode),
                        state->linkActive}};
}

std::optional<std::string> SimWiFi::defaultInterface() {
  std::optional<wire::WiFiState::Reply> state = call<wire::WiFiState>(channel_);
  return state ? state->interfaceName : std::nullopt;
}

std::vector<WiFiService> SimWiFi::services() {
  std::optional<wire::WiFiState::Reply> state = call<wire::WiFiState>(channel_);
  // A service is listed only when the state has both an interface and a service ID, since both are
  // dereferenced below.
  if (!state || !state->interfaceName || !state->serviceID) return {};
  WiFiIPv4Config ipv4{state->ipv4Method, state->ipv4Address, state->ipv4SubnetMask,
                      state->ipv4Router};
  return {WiFiService{*state->serviceID, state->serviceName, *state->interfaceName, ipv4}};
}

std::optional<WiFiNetwork> SimWiFi::currentNetwork(const std::string& interfaceName) {
  std::optional<wire::WiFiState::Reply> state = call<wire::WiFiState>(channel_);
  if (!state || state->interfaceName != interfaceName || !state->current) return std::nullopt;
  return network(*state->current);
}

std::optional<std::string> SimWiFi::storedKey(const std::string& interfaceName) {
  if (!isInterface(interfaceName)) return std::nullopt;
  std::optional<wire::WiFiKey::Reply> reply = call<wire::WiFiKey>(channel_);
  // A missing reply and a reply without a key look the same to the caller.
  return reply ? reply->key : std::nullopt;
}

std::optional<std::vector<WiFiNetwork>> SimWiFi::scan(const std::string& interfaceName,
                                                      const std::optional<Data>& ssid) {
  if (!isInterface(interfaceName)) return std::nullopt;
  std::optional<wire::WiFiScan::Reply> reply = call<wire::WiFiScan>(channel_, {.ssid = ssid});
  // Keeps a failed scan apart from one that found nothing: the first gives nullopt, the second an
  // empty list.
  if (!reply) return std::nullopt;
  std::vector<WiFiNetwork> seen;
  for (const wire::WiFiNetworkDescription& d : reply->networks) seen.push_back(network(d));
  return seen;
}

// The network parameter hides the conversion function of that name inside this method.
bool SimWiFi::join(const std::string& interfaceName, const WiFiNetwork& network,
                   const std::string& key) {
  if (!isInterface(interfaceName)) return false;
  std::optional<wire::WiFiJoin::Reply> reply =
      call<wire::WiFiJoin>(channel_, {.ssid = network.ssid, .bssid = network.bssid, .key = key});
  return reply && reply->joined;
}

bool SimWiFi::leave(const std::string& interfaceName) {
  if (!isInterface(interfaceName)) return false;
  std::optional<wire::WiFiLeave::Reply> reply = call<wire::WiFiLeave>(channel_);
  return reply && reply->left;
}

// Sends only the SSID; the unnamed last argument is not used. The reply is dropped and a name that
// does not match is ignored, so the caller learns nothing of the outcome.
void SimWiFi::requestJoin(const std::string& interfaceName, const Data& ssid, const std::string&) {
  if (isInterface(interfaceName)) call<wire::WiFiRequestJoin>(channel_, {.ssid = ssid});
}

}  // namespace vt::platform::simulator
