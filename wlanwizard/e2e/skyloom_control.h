#pragma once
// The user's hand on a running Skyloom in an end-to-end run, through its test-control requests
// (wlanwizard/main/wizard_test_control.h): what its window shows, the choices, the check box,
// the buttons and pictures of the window.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/value.h"

namespace vt::e2e {

class SkyloomControl {
 public:
  // Sends one request to the wizard; none when it cannot be reached.
  using Channel = std::function<std::optional<Dict>(const std::string& request, Dict arguments)>;
  explicit SkyloomControl(Channel channel) : channel_(std::move(channel)) {}

  struct State {
    std::string window;  // the window code's name
    std::string title;
    std::vector<std::string> texts;
    std::string shown;    // the buttons shown: N, B, C, F, H, I, W
    std::string enabled;  // and enabled
    bool mainWindowVisible = false;
    bool tavoRunning = false;
    bool tavoCover = false;  // the sentence that TAVO is open, in place of the window's content
    bool sheet = false;
    std::string separateWindow;
    std::string debugLabel;
  };
  std::optional<State> state() const;
  std::string window() const;
  bool waitForWindow(const std::string& name, Duration limit = std::chrono::seconds(30)) const;

  bool choose(int row) const { return request("Choose", Dict{{"Row", std::int64_t{row}}}); }
  bool confirm() const { return request("Confirm"); }
  bool showKey() const { return request("ShowKey"); }
  // A button of the main window ("next", "back", "cancel", "finish", "help", "info", "wps"),
  // pressed once it is shown and enabled; false when it never is.
  bool click(const std::string& button) const;
  // A button of a separate window by name ("exitButton", "resumeButton", "debugNextButton").
  bool clickWindowButton(const std::string& name) const;
  // A picture of the window in front, as PNG.
  bool grab(const std::string& path) const { return request("Grab", Dict{{"Path", path}}); }

 private:
  bool request(const std::string& name, Dict arguments = {}) const;
  Channel channel_;
};

}  // namespace vt::e2e
