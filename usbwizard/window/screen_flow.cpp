/*
 * Keeps the order of the wizard's screens: TAVONextWinCode picks the screen after Next from the
 * present code and a few facts, without any state, and TAVOScreenFlow records the screens entered
 * so that Back can retrace them. Going forward appends to mWinCodeHistory and Back pops it. After
 * either change mNowCode equals the last entry.
 */
#include "usbwizard/window/screen_flow.h"

namespace vt {

std::optional<std::string_view> TAVONextWinCode(std::string_view from, const TAVOFlowFacts& f) {
  if (from == "TAVO101") return "TAVO301";
  if (from == "TAVO301") {
    if (f.securityClass == 1 && f.networkEncryption == 1) return "TAVO401";
    // Both conditions must hold: a securityClass of 3 without enterpriseSupport falls through to
    // "TAVO302".
    if (f.securityClass == 3 && f.enterpriseSupport) return "TAVO303";
    return "TAVO302";
  }
  if (from == "TAVO306") return "TAVO303";
  if (from == "TAVO302") return "TAVO401";
  if (from == "TAVO303") {
    if (f.authentication == 7) return "TAVO305";
    if (f.authentication >= 1 && f.authentication <= 3) return "TAVO401";
    return "TAVO304";
  }
  if (from == "TAVO304") return "TAVO305";
  if (from == "TAVO305") return "TAVO401";
  if (from == "TAVO401") return "TAVO403";
  if (from == "TAVO402") return "TAVO401";
  if (from == "TAVO202") return f.useComputerSettings ? "TAVO403" : "TAVO301";
  if (from == "TAVO403") return "TAVO301";
  return std::nullopt;
}

void TAVOScreenFlow::decorateWindowWithWinCode(std::string_view code) {
  mNowCode = std::string(code);
  mWinCodeHistory.emplace_back(code);
  const std::size_t n = mWinCodeHistory.size();
  // For 301, 302, 401, 402, 401 the size is 5 and shrinks to 3, so Back from "TAVO401" leads to
  // "TAVO302" and not to the address screen.
  if (code == "TAVO401" && n >= 2 && mWinCodeHistory[n - 2] == "TAVO402") {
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
  // The list returns to "TAVO101" from the history 101, 301, but exits from 202, 301. An exit
  // leaves the history as it was.
  if (mWinCodeHistory.back() == "TAVO301") {
    const bool exits = n < 2 || (n == 2 && mWinCodeHistory[0] != "TAVO101") ||
                       mWinCodeHistory[n - 2] == "TAVO202" || mWinCodeHistory[n - 2] == "TAVO403";
    if (exits) return {TAVOExitReason::BackFromNetworkList, mNowCode};
  }
  if (n < 2) return {std::nullopt, mNowCode};
  mWinCodeHistory.pop_back();
  mNowCode = mWinCodeHistory.back();
  return {std::nullopt, mNowCode};
}

}  // namespace vt
