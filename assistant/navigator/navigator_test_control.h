#pragma once
// The assistant's requests on its test-control socket (gui/test_control.h): what the window
// shows and the user's hand on it.
//   "State" -> {"Screen", "NextEnabled", "SearchWaiting", "SkyloomRunning", "DeviceRows",
//     "PrintQueueText" (the completion screen's print-queue sentence, empty while hidden)}
//   "ClickNext" (only when Next is enabled), "ClickButton" {"Name"}: pressed right after the
//   reply; "Agree" {"RecordUsage"},
//   "ChooseModel" {"Model"}, "ChooseConnectionRow" {"Text"}, "ChooseDevice" {"Name"}
//     -> {"Done": bool}
//   "Grab" {"Path"}: a picture of the main window as PNG -> {"Done": bool}

#include "assistant/navigator/lumora_osx_app_delegate.h"
#include "gui/test_control.h"

namespace vt {

void addNavigatorRequests(gui::TestControl& control, LumoraOSXAppDelegate& navigator);

}  // namespace vt
