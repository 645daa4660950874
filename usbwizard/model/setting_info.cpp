/*
 * Empties the chosen groups of a settings record in place, testing each flag bit on its own so
 * that one call can reset several groups.
 */
#include "usbwizard/model/setting_info.h"

namespace vt {

void TAVOSettingInfo::cleanUserSettingsWithFlag(std::uint32_t flag) {
  TAVOUserSettings& u = userSettings;
  if (flag & kCleanUserKey) u.userKey.clear();
  if (flag & kCleanServer) {
    u.serverID.clear();
    // These two go to -1 because 0 is a real choice for serverCertificate, meaning none, while -1
    // means not chosen.
    u.clientCerIndex = -1;
    u.serverCertificate = -1;
  }
  if (flag & kCleanUserID) u.userID.clear();
  if (flag & kCleanNetwork) {
    u.encryption = u.authentication = u.innerAuthentication = u.channel = 0;
    u.ssid.clear();
    u.networkKey.clear();
    u.IPAddress.clear();
    u.subnetMask.clear();
    u.gateway.clear();
    u.isStaticIP = false;
  }
  if (flag & kCleanModes) {
    isAdvanced = isSimpleWiz = false;
    u.isEncMixedMode = false;
    u.wlanMode = u.wlanCommMode = 0;
    errCode = 0;
    u.wepKeySize = u.wepKeyType = 0;
  }
}

}  // namespace vt
