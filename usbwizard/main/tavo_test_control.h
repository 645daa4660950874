#pragma once
// TAVO's requests on its test-control socket (gui/test_control.h), for the end-to-end runs:
//   "State" -> {"Screen" (window code), "History", "Title", "NextEnabled", "BackEnabled",
//     "Pausing", "X", "Y" (the window's origin), "Visible", "Progress" (the progress dialog is up), "Dialog" (the dialog up: "TAVO9901" ...,
//     empty when none), "DialogText", "Rows" (each row of the screen's list by its first text),
//     "Texts" (the screen's visible labels), "Activations" (how often a later start brought
//     this one to the front)}
//   "ClickNext", "ClickBack", "ClickCancel", "ClickHelp": pressed after the reply, only when
//     shown and enabled -> {"Done": bool}
//   "CloseWindow": the window's close button
//   "AnswerDialog" {"Button": title key of the dialog's button, or "Escape"} -> {"Done"}
//   "ChooseRow" {"Text"}: the row of the screen's list whose first text is the text
//   "ClickButton" {"Text"}: a button of the screen that shows the text
//   "ChooseItem" {"Text"} or {"Name"}: a radio button, check box or list entry of the screen
//     showing the text (a radio button or check box also by its object name)
//   "TypeText" {"Text", "Index" (which enabled text field of the screen, 0 first)}: typed
//     into the field key by key, replacing what it held
//   "Grab" {"Path"}: a picture of the dialog up, else of the window, as PNG -> {"Done"}

#include "gui/test_control.h"
#include "usbwizard/main/tavo_main_controller.h"

namespace vt {

void addTAVORequests(gui::TestControl& control, TAVOMainController& controller);

}  // namespace vt
