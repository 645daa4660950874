/*
 * Turns one press of Next into a request and a yes-or-no answer. send() posts the notification and
 * stays in the progress dialog; meanwhile showResult() receives the worker's status and sets the
 * flag that send() then returns.
 */
#include "usbwizard/screens/views/setting_request.h"

#include <string>

#include "foundation/notification_center.h"
#include "usbwizard/screens/setting_result.h"

namespace vt {

bool TAVOSettingRequest::send() {
  // Cleared first, so that an earlier attempt's answer cannot be returned if this one ends without
  // a result.
  isDeviceConnected = false;
  NotificationCenter::defaultCenter().post(std::string(kTAVOSettingNotification),
                                           static_cast<const TAVOSubview*>(&mScreen));
  mWindow.runProgress(mScreen.currentWinCode());
  return isDeviceConnected;
}

void TAVOSettingRequest::showResult(const TAVOWorkResult& result) {
  const TAVOSettingOutcome outcome =
      TAVOGetWirelessNetworkSettingResult(result.status, mWindow.settingInfo());
  isDeviceConnected = outcome.isDeviceConnected;
  switch (outcome.action) {
    case TAVOSettingAction::ExitAccepted:
      mWindow.exitWith(TAVOExitReason::SettingAccepted);
      return;
    case TAVOSettingAction::ShowUSBError:
      mWindow.closeProgress();
      mWindow.runDialog(TAVODialog::USBError9903);
      return;
    case TAVOSettingAction::ShowNoWirelessOption:
      mWindow.closeProgress();
      mWindow.runDialog(TAVODialog::NoWirelessOption9906);
      return;
    // No dialog here: the flag set above is the whole answer to send().
    case TAVOSettingAction::ShowFailure:
      mWindow.closeProgress();
      return;
  }
}

}  // namespace vt
