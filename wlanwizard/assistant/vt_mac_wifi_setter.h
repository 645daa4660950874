#pragma once
// The computer's side of the WLAN assistant, on the host's Wi-Fi interface (platform::wifi()):
// scans, the timed search for a machine's setup access point, joining it in passes, the wake-up
// trigger (a join request that does not wait) and the return to the network the computer was on.
// Every pause goes through the process clock. Keys are kept in memory only and never logged.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/wlan/wlan_assistant_setting.h"

namespace vt {

class VTWiFiInfoOfMac;

class VTMacWiFiSetter {
 public:
  // None, with "Machintosh is not supported Airport" logged, when the host has no Wi-Fi.
  static std::unique_ptr<VTMacWiFiSetter> create(
      const WLANAssistantSetting& setting = WLANAssistantSettingOfProcess());

  // Set while the user has the exit-setup window open: searches pause and their limit starts
  // again once it is cleared. Written on the main thread, read by the worker.
  std::atomic<bool> stopSerchFlg{false};
  // Set when the run's owner goes away: searches and joins end at their next pass.
  std::atomic<bool> abandoned{false};

  std::optional<std::string> MacWiFiSSID;
  std::optional<std::string> MacWiFiNetworkKey;
  std::optional<std::string> connectedMachineWiFiSSID;
  std::optional<std::string> connectedMachineWiFiNetworkKey;
  const VTWiFiInfoOfMac* WiFiInfoOfMac = nullptr;

  const std::string& interfaceName() const { return interface_; }

  // Only when all three are present: clears the pause and keeps them.
  void resetWithMacWiFiSSID(const std::optional<std::string>& ssid,
                            const std::optional<std::string>& networkKey,
                            const VTWiFiInfoOfMac* networkServiceName);

  bool serchAccessPointWithSSID(const std::string& ssid);
  bool serchAccessPointWithPoolingTime(int seconds, const std::string& targetSSID);
  std::vector<std::string> serchSSIDsWithSSIDPrefix(const std::string& prefix,
                                                    const std::string& targetSSIDsuffix);
  std::vector<std::string> serchWLANAssistantSSIDs(int seconds, const std::string& targetSSIDPrefix,
                                                   const std::string& targetSSIDSuffix,
                                                   int wlanAssistantVersion);
  std::vector<std::string> serchMachineSSIDs(int seconds, const std::string& targetSSIDPrefix,
                                             const std::string& targetSSIDSuffix,
                                             int wlanAssistantVersion);

  void sendAssociateCommand(const std::string& ssid, const std::string& targetNetworkKey);

  // Up to 5 passes, 5 seconds apart: a scan for the name, then a join of each network seen.
  bool connectToAccessPointWithSSID(const std::optional<std::string>& ssid,
                                    const std::optional<std::string>& networkKey);
  bool connectToAccessPointForWLANAssistantSetup(const std::optional<std::string>& ssid,
                                                 const std::optional<std::string>& networkKey);
  // Remembers the name and key, joined or not.
  bool connectToMachine(const std::string& ssid, const std::string& targetNetworkKey);
  bool reConnectToMachine();
  // Gives back the network the computer was on: the interface leaves the machine's network and
  // goes back to the connection active before; joined anew only when that did not bring it
  // back. Without the computer's network by name, whether leaving brought the previous one back.
  bool revertConnection();
  // Whether a join has been attempted since the computer's network was handed over.
  bool hasLeftOwnNetwork() const { return leftOwnNetwork_; }

 private:
  VTMacWiFiSetter(std::string interfaceName, const WLANAssistantSetting& setting);
  bool onNetwork(const std::string& ssid);

  std::string interface_;
  WLANAssistantSetting setting_;
  std::atomic<bool> leftOwnNetwork_{false};
};

}  // namespace vt
