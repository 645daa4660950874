/*
 * Asks the wireless-option question only after an unreachable status; no answer, or one other than
 * "0", leaves that status at -1.
 */
#include "usbwizard/protocol/setup_machine_controller.h"

namespace vt {

std::int32_t TAVOSetupMachineController::setAndGetStatusWirelessNetworkSetting(
    TAVOSettingInfo& settingInfo) {
  std::int32_t status = mSetupMachine.setAndGetStatusWirelessNetworkSetting(settingInfo);
  if (status != TAVOSetupMachine::kSettingUnreachable) return status;
  if (wifiOptionAvailable() == "0") return TAVOSetupMachine::kSettingNoWirelessOption;
  return status;
}

}  // namespace vt
