#include "usbwizard/main/tavo_main_controller.h"

#include <QGuiApplication>
#include <QScreen>

#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "gui/alert.h"
#include "gui/application.h"

namespace vt {

TAVOMainController::Services TAVOMainController::defaultServices() {
  Services s;
  s.terminate = [](int status) { QCoreApplication::exit(status); };
  s.runModal = [](const gui::Alert& alert) { return gui::runModal(alert); };
  s.window = TAVOWindow::defaultServices();
  return s;
}

TAVOMainController::TAVOMainController(std::vector<std::string> arguments, Services services)
    : mArguments(std::move(arguments)), mServices(std::move(services)) {}

TAVOMainController::~TAVOMainController() {
  mGuard.release();
  // A scan still in its pause is not started any more: closing the wizard ends it promptly.
  mWorkerStop->stop();
  if (mObserving) NotificationCenter::defaultCenter().removeObserver(this);
  for (std::thread& worker : mWorkers) {
    if (worker.joinable()) worker.join();
  }
}

bool TAVOMainController::init() {
  mTargetModelName = mArguments.targetModelName();
  if (!mTargetModelName) {
    gui::Alert alert;
    alert.informativeText = std::string(kTAVOModelErrorText);
    alert.buttons = {std::string(kTAVOModelErrorButton)};
    mServices.runModal(alert);
    mServices.terminate(TAVOExitStatusFor(TAVOExitReason::MissingModel));
    return false;
  }

  TAVOWindow::Services windowServices = mServices.window;
  windowServices.terminate = mServices.terminate;
  mWindowController = std::make_unique<TAVOWindowController>(std::move(windowServices));
  mWindowController->initWithWelcomeWindowFlg(mArguments.welcomeWindow(), mServices.makeSubviews);
  // Placed now, so that a dialog of the start already stands over where the window will be.
  placeWindow();

  // The machine need not be there yet; it is looked for again at each request.
  mSetupMachineController = std::make_shared<TAVOSetupMachineController>(mTargetModelName);
  if (mSetupMachineController->wifiOptionAvailable() == "0") {
    mWindowController->window().runDialog(TAVODialog::NoWirelessOption9906);
    mServices.terminate(TAVOExitStatusFor(TAVOExitReason::NoWirelessOption));
    return false;
  }
  registNotification();
  return true;
}

void TAVOMainController::placeWindow() {
  TAVOWindow& window = mWindowController->window();
  // Its own size, grown to what its screens need.
  window.resize(window.size().expandedTo(window.sizeHint()));
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->geometry() : QRect(0, 0, 0, 0);
  const QSize size = window.frameGeometry().size();
  const double x = TAVOWindowOrigin(mArguments.originX(), available.width(), size.width());
  const double y = TAVOWindowOrigin(mArguments.originY(), available.height(), size.height());
  window.move(int(x), int(y));
}

void TAVOMainController::applicationDidFinishLaunching() {
  placeWindow();
  mWindowController->showWindow();
}

void TAVOMainController::moveAppToFront() {
  ++mActivations;
  if (mWindowController) gui::activateApplication(&mWindowController->window());
}

void TAVOMainController::registNotification() {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  // The object is the asking screen, posted on the GUI thread.
  auto screenOf = [](const Notification& n) {
    return const_cast<TAVOSubview*>(static_cast<const TAVOSubview*>(n.object));
  };
  center.addObserver(this, std::string(kTAVOScanNotification),
                     [this, screenOf](const Notification& n) {
                       willGetAndShowWirelessNetworkScanData(screenOf(n));
                     });
  center.addObserver(this, std::string(kTAVOSettingNotification),
                     [this, screenOf](const Notification& n) {
                       willSetupAndShowWirelessNetworkSetting(screenOf(n));
                     });
  mObserving = true;
}

void TAVOMainController::willGetAndShowWirelessNetworkScanData(TAVOSubview* screen) {
  mWorkers.emplace_back([alive = mGuard.token(), machine = mSetupMachineController, screen,
                         stop = mWorkerStop] {
    // The machine needs a moment after the request that started the wizard.
    if (stop->waitFor(kScanWait)) return;
    std::int32_t status = -1;
    std::optional<Array> networks = machine->getWirelessNetworkScanDataArray(status);
    deliver(alive, screen, TAVOWorkResult{std::move(networks), std::nullopt});
  });
}

void TAVOMainController::willSetupAndShowWirelessNetworkSetting(TAVOSubview* screen) {
  // The worker writes from its own copy of the settings, taken here on the GUI thread while the
  // progress dialog keeps the screens from changing them.
  TAVOSettingInfo settings = mWindowController->window().settingInfo();
  mWorkers.emplace_back([alive = mGuard.token(), machine = mSetupMachineController, screen,
                         settings = std::move(settings)]() mutable {
    std::int32_t status = machine->setAndGetStatusWirelessNetworkSetting(settings);
    deliver(alive, screen, TAVOWorkResult{std::nullopt, status});
  });
}

void TAVOMainController::deliver(const std::weak_ptr<TAVOMainController*>& alive,
                                 TAVOSubview* screen, TAVOWorkResult result) {
  // Runs on the worker; the controller is touched only on the GUI thread, while it lives.
  dispatchMain([alive, screen, result = std::move(result)] {
    std::shared_ptr<TAVOMainController*> c = alive.lock();
    if (c && (*c)->mWindowController)
      (*c)->mWindowController->showWirelessNetworkResultAtWindow(screen, result);
  });
}

}  // namespace vt
