#pragma once
// The machine side of the WLAN assistant: the target settings (the host's network as the
// machine takes it), finding the machine on its setup network, and the writing sequence by SNMP
// with the wait for the machine's report. Runs on the assistant's worker thread and blocks it;
// the browsing is started and stopped on the main thread. The network key is kept only in
// memory and never logged, in clear or scrambled.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/wlan/wlan_assistant_setting.h"
#include "foundation/notification_center.h"
#include "foundation/value.h"

namespace vt {

class VTMacWiFiSetter;
class deviceObserverOfWLANWizard;

class VTMachineWiFiSetter {
 public:
  using ModelList = std::vector<std::string>;

  explicit VTMachineWiFiSetter(const WLANAssistantSetting& setting = WLANAssistantSettingOfProcess());
  ~VTMachineWiFiSetter();
  VTMachineWiFiSetter(const VTMachineWiFiSetter&) = delete;
  VTMachineWiFiSetter& operator=(const VTMachineWiFiSetter&) = delete;

  std::optional<std::string> targetSSID;
  std::optional<std::int64_t> targetAuthType;     // 1 open, 2 shared key, 3 WPA/WPA2 personal
  std::optional<std::int64_t> targetEncryptType;  // 1 none, 2 WEP, 4 AES, 8 TKIP and AES
  std::optional<std::string> targetNetworkKey;
  std::optional<std::int64_t> targetNetworkKeyWEPSizeType;    // 1 64-bit, 2 128-bit
  std::optional<std::int64_t> targetNetworkKeyWEPEncodeType;  // 1 hexadecimal, 2 characters
  std::optional<Data> machineMACAddress;
  std::optional<std::int64_t> multiIFTypeWLancsIndex;
  // Set when the run's owner goes away: the waits end and no further object is written.
  std::atomic<bool> abandoned{false};

  // Nothing unless the first three are present; a refusal logs "! Error : Setting AP information.".
  // True when the target was taken.
  bool setSSID(const std::optional<std::string>& ssid,
               const std::optional<std::string>& authenticationTypeKey,
               const std::optional<std::string>& encryptionTypeKey,
               const std::optional<std::string>& networkKey);
  // The Wi-Fi information's texts mapped onto the target numbers; what was stored before a
  // refusal stays.
  bool setAccessPointInfromationWithSSID(const std::optional<std::string>& ssid,
                                         const std::optional<std::string>& authenticationTypeKey,
                                         const std::optional<std::string>& encryptionTypeKey,
                                         const std::optional<std::string>& networkKey);

  // The whole writing sequence; the first failing step logs its line and ends it with false.
  bool setupMachineWiFiSetting(const ModelList& modelList, int timeout,
                               VTMacWiFiSetter* macWiFiSetter);
  bool getAndSetMachineInformation(const ModelList& modelList, int timeout);
  // Waits up to timeout seconds, 3 at a time, for a confirmed machine's address.
  void startSetMachineIPAddress(const ModelList& modelList, int timeout);
  void setDetectedMachineIPAddress(const Notification& notification);
  void startBrows(deviceObserverOfWLANWizard& observer);
  bool setupMachineWiFiOptionSetting();
  bool setupMachineAccessPointNetworkSetting();
  bool setupMachineTCPIPSetting();
  bool setupMachineWiFiSettingTrunON();
  bool setupWLANReportTrunON(VTMacWiFiSetter* macWiFiSetter);

  // The key as it travels to the machine; none for a missing key, a key the form cannot take
  // or a setting without its table.
  std::optional<Data> encryptKeyDataToVSES(const std::optional<std::string>& key) const;
  std::optional<Data> encryptHexKeyDataToVSES(const std::optional<std::string>& key) const;

  std::optional<std::string> machineIPAddress() const;

 private:
  bool write(const std::string& oid, const std::optional<Value>& value, int tries = 5) const;

  WLANAssistantSetting setting_;
  mutable std::mutex addressMutex_;
  std::optional<std::string> machineIPAddress_;  // written by the confirmation threads
};

}  // namespace vt
