#pragma once
// Alerts and sheets. What an alert says is a plain value (alert_value.h) that the programs
// build and tests read; showing it is the only Qt part.

#include <QWidget>
#include <functional>

#include "gui/alert_value.h"

namespace vt::gui {

// Shows the alert as an application-modal dialog and returns the button's result.
int runModal(const Alert& alert);
// Shows the alert as a sheet on window (window-modal) and returns at once; done gets the result.
void beginSheet(const Alert& alert, QWidget* window, std::function<void(int)> done);

}  // namespace vt::gui
