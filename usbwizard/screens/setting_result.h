#pragma once
// What the writing screens (kTAVOConfirmationScreen and kTAVOComputerSettingsScreen) do with the
// machine's setting status.

#include <cstdint>
#include <optional>

#include "usbwizard/model/setting_info.h"

namespace vt {

enum class TAVOSettingAction {
  ExitAccepted,          // the program ends: the machine took the settings
  ShowUSBError,          // kTAVOUSBErrorDialog; the screen stays
  ShowNoWirelessOption,  // kTAVONoWirelessOptionDialog; the screen stays
  ShowFailure,           // Next goes on to kTAVOFailureScreen with the report code
};

// The progress dialog closes in every case but the first. A report code is stored as the
// settings' errCode. isDeviceConnected answers Next.
struct TAVOSettingOutcome {
  TAVOSettingAction action;
  bool isDeviceConnected;
};
TAVOSettingOutcome TAVOGetWirelessNetworkSettingResult(std::optional<std::int32_t> status,
                                                       TAVOSettingInfo& settings);

}  // namespace vt
