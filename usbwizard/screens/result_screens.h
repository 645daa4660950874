#pragma once
// The decisions of the screen that offers the computer's own settings and of the failure
// screen that explains the machine's report code.

#include <string>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/window/text_part.h"

namespace vt {

// Next on the computer's-settings screen. With the first row the settings are prepared for
// writing, and the caller sends them (answering Next as the confirmation screen does); with the
// other the screen may be left at once. Answers whether to send.
bool TAVOComputerSettingsNext(TAVOSettingInfo& settings, bool useComputerSettings);
// Leaving it: the other row starts the network list afresh without a new scan.
void TAVOComputerSettingsShiftOut(TAVOSettingInfo& settings, bool useComputerSettings);

// The failure screen's text for a report code; the general one carries the MAC address.
TAVOText TAVOFailureText(std::int32_t errCode, const std::string& macAddress);
// Leaving the failure screen: after the computer's settings failed, the list no longer scans
// by itself; the settings start afresh.
void TAVOFailureShiftOut(TAVOSettingInfo& settings);

}  // namespace vt
