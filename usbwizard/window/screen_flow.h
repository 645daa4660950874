#pragma once
// TAVOScreenFlow: the wizard window's history of window codes and where Next and Back lead.
// The window shows the screen of currentCode() and asks the screens what the flow needs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "usbwizard/window/exit_status.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

// What the screens know when Next is pressed, as far as the next screen depends on it.
struct TAVOFlowFacts {
  std::int64_t securityClass = 0;      // the security column of the chosen network
  std::int64_t networkEncryption = 0;  // the encrypted column of the chosen network
  bool enterpriseSupport = false;      // the machine supports an enterprise method
  std::int32_t authentication = 0;     // the method chosen on kTAVOAuthenticationScreen
  bool useComputerSettings = false;    // the first row of kTAVOComputerSettingsScreen
};

// The next screen after Next on a screen; none for a screen without a Next target.
// kTAVOConfirmationScreen and kTAVOComputerSettingsScreen (first row) lead to kTAVOFailureScreen
// only after the machine reported a failure code.
std::optional<std::string_view> TAVONextWinCode(std::string_view from, const TAVOFlowFacts& facts);

class TAVOScreenFlow {
 public:
  // The first screen: the welcome screen with "-title", else the network list.
  static std::string_view defaultWindowCode(bool welcome) {
    return welcome ? kTAVOWelcomeScreen : kTAVONetworkListScreen;
  }

  // Goes forward to a screen: appends it to the history. Returning from the address screen
  // (kTAVOAddressScreen then kTAVOConfirmationScreen) removes both entries, so one
  // kTAVOConfirmationScreen stays.
  void decorateWindowWithWinCode(std::string_view code);

  // Next: nothing when the screen may not be left, else forward to nextCode.
  void decorateNextWindow(bool readyToNextWindow, std::string_view nextCode);

  // Back: the exit status 3 when the network list has nothing to return to, else the earlier
  // screen becomes current (its entry logic is not run again: the window only shows it).
  struct BackResult {
    std::optional<TAVOExitReason> exit;
    std::string code;  // the screen now shown
  };
  BackResult decoratePreWindow();

  const std::string& currentCode() const { return mNowCode; }
  const std::vector<std::string>& history() const { return mWinCodeHistory; }

 private:
  std::string mNowCode;
  std::vector<std::string> mWinCodeHistory;
};

}  // namespace vt
