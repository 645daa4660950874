#pragma once
// What the writing screens ("TAVO401" and "TAVO202") do with the machine's setting status.

#include <cstdint>
#include <optional>

#include "usbwizard/model/setting_info.h"

namespace vt {

enum class TAVOSettingAction {
  ExitAccepted,          // the program ends: the machine took the settings
  ShowUSBError,          // "TAVO9903"; the screen stays
  ShowNoWirelessOption,  // "TAVO9906"; the screen stays
  ShowFailure,           // Next goes on to "TAVO403" with the report code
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
