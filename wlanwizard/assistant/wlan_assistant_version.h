#pragma once
// The two WLAN assistant versions: version 1 (panel mode: the user starts the machine's setup
// mode on its panel) and version 2 (the computer alone wakes the machine's setup mode). The
// access points' keys come from the WLAN assistant setting, not from here.

#include <string>

#include "devices/wlan/wlan_assistant_setting.h"
#include "wlanwizard/flow/wlan_assistant_starter.h"

namespace vt {

inline constexpr char kWLANAssistantSSIDPrefix[] = "DIRECT-";
// The network whose association attempt wakes a machine's setup mode in version 2.
inline constexpr char kWLANAssistantTriggerSSID[] = "XLXYGB-HAFVMKYH";

struct WLANAssistantVersion {
  int number;  // 1 or 2
  const char* ssidSuffix;
  int searchSeconds;
  bool wakeUpTrigger;      // the trigger before searching and between passes
  bool exactlyOneMachine;  // found only when exactly one name matches
  const char* searchEndNotification;   // the notifications of wlan_assistant_starter.h
  const char* settingEndNotification;

  // The key of the version's setup access point.
  const std::string& accessPointKey(const WLANAssistantSetting& setting) const {
    return number == 1 ? setting.panelModeKey : setting.pcOnlyModeKey;
  }
};

inline constexpr WLANAssistantVersion kWLANAssistantVersion1{
    kWLANAssistantPanelMode, "OLARNRPB", 240, false, false, kPanelModeMachineSerchEnd, kPanelModeWiFiSettingEnd};
inline constexpr WLANAssistantVersion kWLANAssistantVersion2{
    kWLANAssistantOnlyUsePCMode, "XOHDWQUX", 30, true, true, kOnlyUsePCModeMachineSerchEnd, kOnlyUsePCModeWiFiSettingEnd};

// Version 1 for the value 1, version 2 for any other.
inline const WLANAssistantVersion& wlanAssistantVersion(int value) {
  return value == 1 ? kWLANAssistantVersion1 : kWLANAssistantVersion2;
}

}  // namespace vt
