#pragma once
// Alerts and sheets. What an alert says is a plain value that the programs build (and tests
// read); showing it is the only Qt part.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace vt::gui {

struct Alert {
  enum class Style { Informational, Warning, Critical };
  Style style = Style::Warning;
  std::string message;
  std::string informativeText;
  std::vector<std::string>
      buttons;  // left to right as the user reads them; the first is the default
  bool operator==(const Alert&) const = default;
};

// The result of the first button, the second is one more, and so on.
constexpr int kAlertFirstButtonReturn = 1000;
constexpr int kAlertSecondButtonReturn = 1001;

// Shows the alert as an application-modal dialog and returns the button's result.
int runModal(const Alert& alert);
// Shows the alert as a sheet on window (window-modal) and returns at once; done gets the result.
void beginSheet(const Alert& alert, QWidget* window, std::function<void(int)> done);

}  // namespace vt::gui
