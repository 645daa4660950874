/*
 * Stores what was typed on the user name and network name screens.
 */
#include "usbwizard/screens/user_password.h"

namespace vt {

void TAVOUserPasswordShiftOut(TAVOSettingInfo& settings, const std::string& userName,
                              const std::string& password) {
  settings.userSettings.userID = userName;
  // The method must already be stored: under 17 this clears an earlier password too.
  settings.userSettings.userKey = TAVOPasswordEnabled(settings) ? password : std::string();
}

void TAVOSSIDInputShiftOut(TAVOSettingInfo& settings, const std::string& ssid) {
  settings.isAdvanced = true;
  settings.isSimpleWiz = false;
  settings.isUsePCSetting = false;
  TAVOUserSettings& u = settings.userSettings;
  u.wlanCommMode = 1;
  u.channel = 0;
  u.wlanMode = 1;
  u.ssid = ssid;
}

}  // namespace vt
