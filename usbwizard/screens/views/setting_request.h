#pragma once
// The writing of the settings from the confirmation screen and from the computer's-settings
// screen: the request to the main controller behind the progress dialog, and what the machine's
// setting status leads to.

#include "usbwizard/window/tavo_subview.h"

namespace vt {

class TAVOSettingRequest {
 public:
  TAVOSettingRequest(TAVOSubview& screen, TAVOWindowAccess& window)
      : mScreen(screen), mWindow(window) {}

  // Posts the setting with the screen and runs the progress dialog until the status arrived;
  // answers isDeviceConnected (true: Next goes on to the failure screen).
  bool send();
  // The worker's status: the program ends, an error dialog is shown, or the report code stays
  // for the failure screen.
  void showResult(const TAVOWorkResult& result);

 private:
  TAVOSubview& mScreen;
  TAVOWindowAccess& mWindow;
  bool isDeviceConnected = false;
};

}  // namespace vt
