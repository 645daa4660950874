#pragma once
// TAVOSettingInfo: the one settings record of a run that every screen reads and writes and the
// setting job turns into the machine's configuration.

#include <cstdint>

#include "usbwizard/model/device_info.h"
#include "usbwizard/model/user_settings.h"

namespace vt {

class TAVOSettingInfo {
 public:
  // Groups of fields cleanUserSettingsWithFlag resets.
  static constexpr std::uint32_t kCleanUserKey = 0x01;
  static constexpr std::uint32_t kCleanServer =
      0x02;  // serverID, clientCerIndex, serverCertificate
  static constexpr std::uint32_t kCleanUserID = 0x04;
  static constexpr std::uint32_t kCleanNetwork = 0x08;  // methods, channel, name, key, addresses
  static constexpr std::uint32_t kCleanModes = 0x10;    // wizard path flags, modes, error code

  TAVODeviceInfo deviceInfo;
  TAVOUserSettings userSettings;
  std::int32_t errCode = 0;  // report code of the last failed setting
  bool isAdvanced = false;   // the network name was typed by hand
  bool isSimpleWiz = false;  // network and security taken from the machine's list
  bool isUsePCSetting = false;
  bool isRefresh = true;    // the network list must be scanned when shown
  bool isCheckFile = true;  // the computer's own wireless settings not read yet
  bool isFrom202 = false;

  // Resets the groups of fields the bits name; other bits have no effect. The path flags
  // isUsePCSetting, isRefresh, isCheckFile, isFrom202 and the device information stay.
  void cleanUserSettingsWithFlag(std::uint32_t flag);
};

}  // namespace vt
