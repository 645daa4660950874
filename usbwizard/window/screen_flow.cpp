/*
 * Decides which screen follows another and keeps the trail that Back walks along. TAVONextWinCode
 * is a pure lookup on the current screen and the facts gathered there; its answer reaches the
 * history through decorateNextWindow or decorateWindowWithWinCode. Each of these moves keeps the
 * current code equal to the last history entry, and decoratePreWindow relies on that when it steps
 * back.
 */
#include "usbwizard/window/screen_flow.h"

#include "usbwizard/window/screen_codes.h"

namespace vt {

std::optional<std::string_view> TAVONextWinCode(std::string_view from, const TAVOFlowFacts& f) {
  if (from == kTAVOWelcomeScreen) return kTAVONetworkListScreen;
  if (from == kTAVONetworkListScreen) {
    if (f.securityClass == 1 && f.networkEncryption == 1) return kTAVOConfirmationScreen;
    // Class 3 without enterprise support falls through to the key screen, as does class 1 when the
    // encryption column is not 1.
    if (f.securityClass == 3 && f.enterpriseSupport) return kTAVOAuthenticationScreen;
    return kTAVONetworkKeyScreen;
  }
  if (from == kTAVONetworkNameScreen) return kTAVOAuthenticationScreen;
  if (from == kTAVONetworkKeyScreen) return kTAVOConfirmationScreen;
  if (from == kTAVOAuthenticationScreen) {
    if (f.authentication == 7) return kTAVOUserPasswordScreen;
    if (f.authentication >= 1 && f.authentication <= 3) return kTAVOConfirmationScreen;
    return kTAVOCertificatesScreen;
  }
  if (from == kTAVOCertificatesScreen) return kTAVOUserPasswordScreen;
  if (from == kTAVOUserPasswordScreen) return kTAVOConfirmationScreen;
  if (from == kTAVOConfirmationScreen) return kTAVOFailureScreen;
  if (from == kTAVOAddressScreen) return kTAVOConfirmationScreen;
  if (from == kTAVOComputerSettingsScreen)
    return f.useComputerSettings ? kTAVOFailureScreen : kTAVONetworkListScreen;
  if (from == kTAVOFailureScreen) return kTAVONetworkListScreen;
  return std::nullopt;
}

void TAVOScreenFlow::decorateWindowWithWinCode(std::string_view code) {
  mNowCode = std::string(code);
  mWinCodeHistory.emplace_back(code);
  const std::size_t n = mWinCodeHistory.size();
  // From 301, 302, 401, 402 a further 401 makes five entries; cutting to three leaves 301, 302,
  // 401. The current code stays right because the earlier 401 is then last.
  if (code == kTAVOConfirmationScreen && n >= 2 && mWinCodeHistory[n - 2] == kTAVOAddressScreen) {
    mWinCodeHistory.resize(n - 2);
  }
}

void TAVOScreenFlow::decorateNextWindow(bool readyToNextWindow, std::string_view nextCode) {
  if (!readyToNextWindow || nextCode.empty()) return;
  decorateWindowWithWinCode(nextCode);
}

TAVOScreenFlow::BackResult TAVOScreenFlow::decoratePreWindow() {
  const std::size_t n = mWinCodeHistory.size();
  if (n == 0) return {TAVOExitReason::BackFromNetworkList, mNowCode};
  if (mWinCodeHistory.back() == kTAVONetworkListScreen) {
    // The n < 2 test must come first, since n - 2 would wrap around for a single entry. With 101,
    // 301 Back returns to 101; with 202, 301 it exits.
    const bool exits = n < 2 || (n == 2 && mWinCodeHistory[0] != kTAVOWelcomeScreen) ||
                       mWinCodeHistory[n - 2] == kTAVOComputerSettingsScreen ||
                       mWinCodeHistory[n - 2] == kTAVOFailureScreen;
    if (exits) return {TAVOExitReason::BackFromNetworkList, mNowCode};
  }
  // The last remaining entry is never popped, so back() below has an element to read.
  if (n < 2) return {std::nullopt, mNowCode};
  mWinCodeHistory.pop_back();
  mNowCode = mWinCodeHistory.back();
  return {std::nullopt, mNowCode};
}

}  // namespace vt
