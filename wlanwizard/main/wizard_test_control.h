#pragma once
// The wireless wizard's test-control requests for the end-to-end runs (gui/test_control.h):
// "State" (the window shown, its title, texts and buttons, a sheet or separate window, TAVO's
// run, the debug label), "Choose" a row, "Confirm" the check box, "ShowKey", "Click" a button of
// the main window, "ClickWindowButton" a button of a separate window by name, "Grab" a picture.

#include "gui/test_control.h"
#include "wlanwizard/main/vt_wireless_wiz_controller.h"

namespace vt {

void addWizardRequests(gui::TestControl& tc, VTWirelessWizController& wizard);

}  // namespace vt
