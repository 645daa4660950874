#pragma once
// The decisions of the user name and password screen and of the screen on which the network
// name is typed by hand.

#include <string>

#include "usbwizard/model/setting_info.h"

namespace vt {

// The client-certificate method takes no password.
inline bool TAVOPasswordEnabled(const TAVOSettingInfo& settings) {
  return settings.userSettings.authentication != 17;
}
inline bool TAVOUserPasswordNextEnabled(bool passwordEnabled, const std::string& userName,
                                        const std::string& password) {
  return !userName.empty() && (!passwordEnabled || !password.empty());
}
void TAVOUserPasswordShiftOut(TAVOSettingInfo& settings, const std::string& userName,
                              const std::string& password);

// The name typed by hand: Next needs one; leaving makes it an infrastructure network without a
// channel.
inline bool TAVOSSIDInputNextEnabled(const std::string& ssid) {
  return !ssid.empty();
}
void TAVOSSIDInputShiftOut(TAVOSettingInfo& settings, const std::string& ssid);

}  // namespace vt
