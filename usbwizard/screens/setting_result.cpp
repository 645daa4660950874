/*
 * Turns the status of a settings write into what the screen does next.
 */
#include "usbwizard/screens/setting_result.h"

namespace vt {

TAVOSettingOutcome TAVOGetWirelessNetworkSettingResult(std::optional<std::int32_t> status,
                                                       TAVOSettingInfo& settings) {
  if (!status || *status == -1) return {TAVOSettingAction::ShowUSBError, false};
  if (*status == 0) return {TAVOSettingAction::ExitAccepted, false};
  if (*status == -2) return {TAVOSettingAction::ShowNoWirelessOption, false};
  // Reached with report codes only, so the other outcomes leave an earlier errCode standing.
  settings.errCode = *status;
  return {TAVOSettingAction::ShowFailure, true};
}

}  // namespace vt
