/*
 * Finds a machine's setup access point from the computer, joins it and later returns the computer
 * to its own network. A run hands over that network through resetWithMacWiFiSSID before joining,
 * because revertConnection relies on it; connectToMachine likewise stores what reConnectToMachine
 * uses. Searches and joins block their caller in scan-and-sleep loops. The loops look at the
 * shared flags between steps, so a change to a flag takes effect only after the current scan, join
 * or pause.
 */
#include "wlanwizard/assistant/vt_mac_wifi_setter.h"

#include <chrono>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "platform/wifi.h"
#include "wlanwizard/assistant/wlan_assistant_version.h"

namespace vt {
namespace {

// Five passes have four pauses between them, so a join that keeps failing takes at least 20
// seconds.
constexpr int kJoinPasses = 5;
// Shared by the join and both timed searches; changing it also changes how far a search can
// overrun its limit.
constexpr auto kPassPause = std::chrono::seconds(5);

// Network names travel as raw bytes and are converted without any check of their encoding.
Data bytesOf(const std::string& text) {
  return Data(text.begin(), text.end());
}

std::string textOf(const Data& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Whole seconds of the process clock.
std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(clock().now().time_since_epoch()).count();
}

// The sizes are tested first because the unsigned subtraction for the suffix would wrap on a
// shorter name. Prefix and suffix may overlap: "ABC" passes with "AB" and "BC". Empty ones match
// any name.
bool hasAffixes(const std::string& name, const std::string& prefix, const std::string& suffix) {
  return name.size() >= prefix.size() && name.size() >= suffix.size() &&
         name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::unique_ptr<VTMacWiFiSetter> VTMacWiFiSetter::create(const WLANAssistantSetting& setting) {
  std::optional<std::string> interface = platform::wifi().defaultInterface();
  if (!interface) {
    logLine("Machintosh is not supported Airport");
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<VTMacWiFiSetter>(new VTMacWiFiSetter(*interface, setting));
}

VTMacWiFiSetter::VTMacWiFiSetter(std::string interfaceName, const WLANAssistantSetting& setting)
    : interface_(std::move(interfaceName)), setting_(setting) {}

// If one value is missing, everything stays as it was, flags included. The networkServiceName
// object is not owned and must outlive its use here.
void VTMacWiFiSetter::resetWithMacWiFiSSID(const std::optional<std::string>& ssid,
                                           const std::optional<std::string>& networkKey,
                                           const VTWiFiInfoOfMac* networkServiceName) {
  if (!ssid || !networkKey || !networkServiceName) return;
  stopSerchFlg = false;
  MacWiFiSSID = ssid;
  MacWiFiNetworkKey = networkKey;
  WiFiInfoOfMac = networkServiceName;
  leftOwnNetwork_ = false;
}

// The flag is read after the scan, so a result that arrives once the user has paused is dropped. A
// failed scan counts as not found.
bool VTMacWiFiSetter::serchAccessPointWithSSID(const std::string& ssid) {
  auto seen = platform::wifi().scan(interface_, bytesOf(ssid));
  return seen && !seen->empty() && !stopSerchFlg;
}

// The limit is tested after a scan, so even 0 seconds allows one. With a limit of 12 and instant
// scans, passes run at 0, 5, 10 and 15 seconds, and the last one ends the search.
bool VTMacWiFiSetter::serchAccessPointWithPoolingTime(int seconds, const std::string& targetSSID) {
  std::int64_t start = nowSeconds();
  for (;;) {
    if (abandoned) return false;
    if (stopSerchFlg) {
      start = nowSeconds();
    } else {
      if (serchAccessPointWithSSID(targetSSID)) return true;
      if (nowSeconds() - start >= seconds) return false;
    }
    clock().sleepFor(kPassPause);
  }
}

// Scans without a name and filters here. Duplicates are kept if the scan reports a name twice.
std::vector<std::string> VTMacWiFiSetter::serchSSIDsWithSSIDPrefix(
    const std::string& prefix, const std::string& targetSSIDsuffix) {
  std::vector<std::string> names;
  auto seen = platform::wifi().scan(interface_, std::nullopt);
  if (stopSerchFlg || !seen) return names;
  for (const platform::WiFiNetwork& network : *seen) {
    std::string name = textOf(network.ssid);
    if (hasAffixes(name, prefix, targetSSIDsuffix)) names.push_back(name);
  }
  return names;
}

std::vector<std::string> VTMacWiFiSetter::serchWLANAssistantSSIDs(
    int seconds, const std::string& targetSSIDPrefix, const std::string& targetSSIDSuffix,
    int wlanAssistantVersion) {
  // The qualifier is needed because the parameter hides the function of the same name.
  const WLANAssistantVersion& version = vt::wlanAssistantVersion(wlanAssistantVersion);
  std::int64_t start = nowSeconds();
  for (;;) {
    if (abandoned) return {};
    if (stopSerchFlg) {
      start = nowSeconds();  // the limit starts again once the user resumes
    } else {
      std::vector<std::string> names = serchSSIDsWithSSIDPrefix(targetSSIDPrefix, targetSSIDSuffix);
      if (!names.empty()) return names;
      if (nowSeconds() - start >= seconds) return {};
    }
    // Sent after an empty scan and before the pause, which gives a machine time to wake up before
    // the next scan.
    if (version.wakeUpTrigger)
      sendAssociateCommand(kWLANAssistantTriggerSSID, setting_.triggerDummyKey);
    clock().sleepFor(kPassPause);
  }
}

std::vector<std::string> VTMacWiFiSetter::serchMachineSSIDs(int seconds,
                                                            const std::string& targetSSIDPrefix,
                                                            const std::string& targetSSIDSuffix,
                                                            int wlanAssistantVersion) {
  return serchWLANAssistantSSIDs(seconds, targetSSIDPrefix, targetSSIDSuffix, wlanAssistantVersion);
}

void VTMacWiFiSetter::sendAssociateCommand(const std::string& ssid,
                                           const std::string& targetNetworkKey) {
  platform::wifi().requestJoin(interface_, bytesOf(ssid), targetNetworkKey);
}

// Only absent values are refused; an empty key is passed on to the join.
bool VTMacWiFiSetter::connectToAccessPointWithSSID(const std::optional<std::string>& ssid,
                                                   const std::optional<std::string>& networkKey) {
  if (!ssid || !networkKey) return false;
  for (int pass = 0; pass < kJoinPasses && !abandoned; ++pass) {
    if (pass > 0) clock().sleepFor(kPassPause);
    auto seen = platform::wifi().scan(interface_, bytesOf(*ssid));
    // A failed scan still uses up one of the passes.
    if (!seen) continue;
    for (const platform::WiFiNetwork& network : *seen) {
      // Set before the join, since even a failed attempt may have cost the computer its
      // connection.
      leftOwnNetwork_ = true;
      if (platform::wifi().join(interface_, network, *networkKey)) return true;
    }
  }
  return false;
}

bool VTMacWiFiSetter::connectToAccessPointForWLANAssistantSetup(
    const std::optional<std::string>& ssid, const std::optional<std::string>& networkKey) {
  return connectToAccessPointWithSSID(ssid, networkKey);
}

// Stored before the attempt, so reConnectToMachine can try again after a failure.
bool VTMacWiFiSetter::connectToMachine(const std::string& ssid,
                                       const std::string& targetNetworkKey) {
  connectedMachineWiFiSSID = ssid;
  connectedMachineWiFiNetworkKey = targetNetworkKey;
  return connectToAccessPointForWLANAssistantSetup(ssid, targetNetworkKey);
}

// Before any connectToMachine both values are absent, and this returns false without scanning.
bool VTMacWiFiSetter::reConnectToMachine() {
  return connectToAccessPointForWLANAssistantSetup(connectedMachineWiFiSSID,
                                                   connectedMachineWiFiNetworkKey);
}

bool VTMacWiFiSetter::onNetwork(const std::string& ssid) {
  std::optional<platform::WiFiNetwork> current = platform::wifi().currentNetwork(interface_);
  return current && textOf(current->ssid) == ssid;
}

bool VTMacWiFiSetter::revertConnection() {
  // Leaving brings back the connection active before the run, known or not by name here.
  bool left = platform::wifi().leave(interface_);
  if (!MacWiFiSSID) return left;
  // Once the name is known, the network actually in use decides, not the result of leaving.
  if (onNetwork(*MacWiFiSSID)) return true;
  // With abandoned set, the join loop makes no pass, so then only leaving can restore the network.
  return connectToAccessPointWithSSID(MacWiFiSSID, MacWiFiNetworkKey);
}

}  // namespace vt
