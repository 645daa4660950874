/*
 * Connects the wizard window's four buttons to the controller's handlers and passes worker results
 * to the screen that asked. initWithWelcomeWindowFlg() comes before showWindow(), since it makes
 * the screens and settles the code of the first one.
 */
#include "usbwizard/main/tavo_window_controller.h"

namespace vt {

TAVOWindowController::TAVOWindowController(TAVOWindow::Services services)
    : mWindow(std::make_unique<TAVOWindow>(std::move(services))),
      mDefaultWindowCode(TAVOScreenFlow::defaultWindowCode(true)) {
  // The lambdas capture this, so the controller must stay at its address while the window lives.
  QObject::connect(mWindow->backButton(), &QPushButton::clicked, [this] { onBackButtonClicked(); });
  QObject::connect(mWindow->nextButton(), &QPushButton::clicked, [this] { onNextButtonClicked(); });
  QObject::connect(mWindow->helpButton(), &QPushButton::clicked, [this] { onHelpButtonClicked(); });
  QObject::connect(mWindow->cancelButton(), &QPushButton::clicked,
                   [this] { onCancelButtonClicked(); });
}

void TAVOWindowController::initWithWelcomeWindowFlg(
    bool welcome, const TAVOWindow::SubviewFactory& makeSubviews) {
  mWindow->initMainWindow(makeSubviews);
  mDefaultWindowCode = std::string(TAVOScreenFlow::defaultWindowCode(welcome));
}

void TAVOWindowController::showWindow() {
  // The screen is set up before show(), so the window does not appear without one.
  mWindow->decorateWindowWithWinCode(mDefaultWindowCode);
  mWindow->show();
  mWindow->raise();
  mWindow->activateWindow();
}

void TAVOWindowController::showWirelessNetworkResultAtWindow(TAVOSubview* screen,
                                                             const TAVOWorkResult& result) {
  // A result without an asking screen is dropped.
  if (screen) screen->showResultAtSubview(result);
}

}  // namespace vt
