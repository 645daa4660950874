#pragma once
// TAVOSetupMachineController: what the rest of the wizard calls to talk to its machine. It
// turns "the machine could not be reached" into "the machine has no wireless option" when the
// machine says so.

#include <cstdint>
#include <optional>
#include <string>

#include "usbwizard/protocol/setup_machine.h"

namespace vt {

class TAVOSetupMachineController {
 public:
  explicit TAVOSetupMachineController(std::optional<std::string> modelName)
      : mSetupMachine(std::move(modelName)) {}

  std::optional<Array> getWirelessNetworkScanDataArray(std::int32_t& status) {
    return mSetupMachine.getWirelessNetworkScanDataArray(status);
  }
  // The machine's status; -1 becomes -2 when the machine answers "0" to the wireless-option
  // question.
  std::int32_t setAndGetStatusWirelessNetworkSetting(TAVOSettingInfo& settingInfo);
  std::optional<std::string> wifiOptionAvailable() {
    return mSetupMachine.wirelessOptionAvailable();
  }

  TAVOSetupMachine& setupMachine() { return mSetupMachine; }

 private:
  TAVOSetupMachine mSetupMachine;
};

}  // namespace vt
