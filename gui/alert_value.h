#pragma once
// What an alert says: a plain value the programs build and tests read. Showing it is in alert.h.

#include <cstddef>
#include <optional>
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
  // The button that Escape and the window's close button stand for (the one that dismisses
  // without acting); none: a single button, or none at all.
  std::optional<std::size_t> cancelButton;
  bool operator==(const Alert&) const = default;
};

// The result of the first button, the second is one more, and so on.
constexpr int kAlertFirstButtonReturn = 1000;
constexpr int kAlertSecondButtonReturn = 1001;

}  // namespace vt::gui
