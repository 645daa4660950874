#pragma once
// TAVOWindowController: owns the wizard window, picks its first screen, forwards the four
// buttons to it and hands the workers' results to the screens that asked for them.

#include <memory>
#include <string>

#include "usbwizard/window/tavo_window.h"

namespace vt {

class TAVOWindowController {
 public:
  explicit TAVOWindowController(TAVOWindow::Services services = TAVOWindow::defaultServices());

  // The window with its screens; the first screen is the welcome screen with the flag, else the
  // network list.
  void initWithWelcomeWindowFlg(bool welcome, const TAVOWindow::SubviewFactory& makeSubviews);
  // Shows the first screen, then the window.
  void showWindow();

  void onBackButtonClicked() { mWindow->decoratePreWindow(); }
  void onNextButtonClicked() { mWindow->decorateNextWindow(); }
  void onHelpButtonClicked() { mWindow->showHelp(); }
  void onCancelButtonClicked() { mWindow->cancelSetting(); }

  // A worker's result for the screen that asked; an empty result reaches it as none.
  void showWirelessNetworkResultAtWindow(TAVOSubview* screen, const TAVOWorkResult& result);

  TAVOWindow& window() { return *mWindow; }
  const std::string& defaultWindowCode() const { return mDefaultWindowCode; }

 private:
  std::unique_ptr<TAVOWindow> mWindow;
  std::string mDefaultWindowCode;
};

}  // namespace vt
