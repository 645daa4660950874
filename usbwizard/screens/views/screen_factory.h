#pragma once
// The wizard's eleven screens, in the order the window creates them: kTAVOWelcomeScreen,
// kTAVOComputerSettingsScreen, kTAVONetworkListScreen to kTAVONetworkNameScreen,
// kTAVOConfirmationScreen to kTAVOFailureScreen.

#include <memory>
#include <vector>

#include "usbwizard/window/tavo_subview.h"

namespace vt {

std::vector<std::unique_ptr<TAVOSubview>> TAVOMakeSubviews(TAVOWindowAccess& window);

}  // namespace vt
