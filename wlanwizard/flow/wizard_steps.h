#pragma once
// The wizard controller's decisions around the windows: what Next starts from the current
// window, what follows once the next window is shown, TAVO's command line and what its exit
// status leads to, the help page, and the wizard's own exit statuses.

#include <optional>
#include <string>
#include <vector>

namespace vt {

// The wizard's exit statuses.
inline constexpr int kSkyloomExitFinished = 0;  // Finish, or Next past the last window
inline constexpr int kSkyloomExitBack = 1;      // Back on the first window
inline constexpr int kSkyloomExitFailed = 2;    // cancelled, failed, or any other end

// What Next starts from the current window before it moves on (checkLaunchToolWindow).
inline constexpr int kLaunchNone = 0;
inline constexpr int kLaunchTAVO = 1;
inline constexpr int kLaunchReadMacSettingsForTAVO = 2;
inline constexpr int kLaunchWLANAssistant = 4;
int checkLaunchToolWindow(int windowCode, int selectedRow);

// What the controller does once Next has shown the new window.
enum class AfterNext {
  Nothing,
  StartPanelModeAssistant,  // an enable-wireless window: the assistant's version 1 run
  Finish,                   // past the last window
  StartUSBWatch,            // UC1: wait for the machine on USB
};
AfterNext afterNextWindow(int newWindowCode);

// TAVO's arguments (after the program): "-model" and the model name as one argument, then
// "-rocket" when the medium has the wireless box.
std::vector<std::string> tavoArguments(const std::string& modelName, bool haveWirelessBox);

// What TAVO's exit status leads to.
enum class TAVOResult {
  Fail,            // 0 or 2: the wizard ends with status 2
  NextWindow,      // 1: the settings were accepted (UC1 to UC2)
  BackAndStopUSB,  // 3: the USB watch stops and the wizard goes back one window
  Nothing,         // any other: only the window comes back
};
TAVOResult tavoResult(int status);

// The push-button windows' help page: HELP/LANGUAGE/help_automatic_step.html; none outside those
// windows, without either folder, or when the page (by ".." or a link) lies outside HELP.
std::optional<std::string> helpPagePath(int windowCode, const std::string& helpFolder,
                                        const std::string& languageFolder);

}  // namespace vt
