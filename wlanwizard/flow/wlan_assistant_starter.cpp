/*
 * Reports how a WLAN assistant run ends by choosing a notification name from the version and
 * posting it with the address of a bool. The starter here makes no search and hands the main loop
 * a failed search end.
 */
#include "wlanwizard/flow/wlan_assistant_starter.h"

#include "foundation/notification_center.h"
#include "foundation/run_loop.h"

namespace vt {

void postMachineSearchEnd(int wlanAssistantVersion, bool found) {
  // The object is the address of this function's own parameter, so an observer must read it during
  // delivery and not keep it. A version other than 1 takes the second name.
  NotificationCenter::defaultCenter().post(wlanAssistantVersion == kWLANAssistantPanelMode
                                               ? kPanelModeMachineSerchEnd
                                               : kOnlyUsePCModeMachineSerchEnd,
                                           &found);
}

void postWiFiSettingEnd(int wlanAssistantVersion, bool written) {
  NotificationCenter::defaultCenter().post(wlanAssistantVersion == kWLANAssistantPanelMode
                                               ? kPanelModeWiFiSettingEnd
                                               : kOnlyUsePCModeWiFiSettingEnd,
                                           &written);
}

void MachineNotFoundStarter::startSynchronizeMachineWiFiSettingThread(
    const std::vector<std::string>&, int wlanAssistantVersion) {
  // The version is captured by value, so the block needs neither this object nor the caller's
  // list.
  dispatchMain([wlanAssistantVersion] { postMachineSearchEnd(wlanAssistantVersion, false); });
}

}  // namespace vt
