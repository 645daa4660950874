/*
 * Prepares the settings for using the computer's own network or resets them, picks the failure
 * text for a report code, and sets the flags that decide whether the network list scans again.
 */
#include "usbwizard/screens/result_screens.h"

namespace vt {
namespace {

constexpr std::uint32_t kCleanAll = 255;

}  // namespace

bool TAVOComputerSettingsNext(TAVOSettingInfo& settings, bool useComputerSettings) {
  if (!useComputerSettings) {
    settings.isUsePCSetting = false;
    return false;
  }
  settings.isUsePCSetting = true;
  settings.userSettings.wlanCommMode = 1;
  settings.userSettings.wlanMode = 1;
  settings.userSettings.isStaticIP = false;
  return true;
}

void TAVOComputerSettingsShiftOut(TAVOSettingInfo& settings, bool useComputerSettings) {
  // Returning early keeps the prepared settings; the other choice wipes them.
  if (useComputerSettings) {
    settings.isFrom202 = false;
    return;
  }
  // The network list looks at this on its next entry and skips the scan.
  settings.isFrom202 = true;
  settings.cleanUserSettingsWithFlag(kCleanAll);
}

TAVOText TAVOFailureText(std::int32_t errCode, const std::string& macAddress) {
  switch (errCode) {
    case 3:
      return {{"WS46000330", "\n\n"}, {"WS46000340", "\n\n"}, {"WS46000350", ""}};
    case 4:
      return {{"WS46000430", "\n\n"}, {"WS46000440", ""}};
    case 5:
      return {{"WS46000530", "\n\n"}, {"WS46000540", ""}};
    case 6:
      return {{"WS46000630", "\n\n"}, {"WS46000640", ""}};
    // Codes without a text of their own, such as 2 and 7, end here.
    default:
      return {{"WS46000230", "\n"},
              {"WS46000240", "\n\n"},
              {"WS46000250", "\n\t"},
              {"WS46000280", macAddress + "\n\n"},
              {"WS46000260", "\n\n"}};
  }
}

void TAVOFailureShiftOut(TAVOSettingInfo& settings) {
  // Only a failure with the computer's settings turns scanning off; isRefresh stays false through
  // the cleaning below.
  if (settings.isUsePCSetting) {
    settings.isUsePCSetting = false;
    settings.isRefresh = false;
  }
  settings.cleanUserSettingsWithFlag(kCleanAll);
}

}  // namespace vt
