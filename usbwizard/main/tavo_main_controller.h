#pragma once
// TAVOMainController: TAVO's start. It reads the command line, ends with the alert when no
// model is named, creates the window controller and the machine controller, ends after the
// no-wireless-option dialog when the machine says it has none, places the window, and runs the
// screens' two kinds of work ("GetAndShowWirelessNetworkScanData", "SetupAndShowWirelessNet-
// workSetting") on threads of their own, handing each result back on the GUI thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/life_guard.h"
#include "foundation/stop_signal.h"
#include "gui/alert_value.h"
#include "usbwizard/main/tavo_window_controller.h"
#include "usbwizard/protocol/setup_machine_controller.h"
#include "usbwizard/window/app_arguments.h"

namespace vt {

class TAVOMainController {
 public:
  // What the controller calls outside itself. The defaults are the real ones; tests replace them.
  struct Services {
    // Ends the program with the status (the window's exits come through here too).
    std::function<void(int status)> terminate;
    std::function<int(const gui::Alert&)> runModal;
    // The window's outside calls, but for terminate.
    TAVOWindow::Services window;
    TAVOWindow::SubviewFactory makeSubviews;
  };
  static Services defaultServices();

  TAVOMainController(std::vector<std::string> arguments, Services services);
  ~TAVOMainController();  // waits for the workers still running
  TAVOMainController(const TAVOMainController&) = delete;
  TAVOMainController& operator=(const TAVOMainController&) = delete;

  // The start before the window shows; false when the program ends (terminate was called).
  bool init();
  // Places the window (the -x/-y origin, else centred on the screen) and shows its first screen.
  void applicationDidFinishLaunching();
  // A later start asked this one to come to the front.
  void moveAppToFront();

  void registNotification();
  void willGetAndShowWirelessNetworkScanData(TAVOSubview* screen);
  void willSetupAndShowWirelessNetworkSetting(TAVOSubview* screen);

  const TAVOAppArguments& arguments() const { return mArguments; }
  const std::optional<std::string>& targetModelName() const { return mTargetModelName; }
  TAVOWindowController* windowController() { return mWindowController.get(); }
  // How often a later start brought this one to the front.
  int activations() const { return mActivations; }

  static constexpr std::chrono::seconds kScanWait{10};

 private:
  void placeWindow();
  static void deliver(const std::weak_ptr<TAVOMainController*>& alive, TAVOSubview* screen,
                      TAVOWorkResult result);

  TAVOAppArguments mArguments;
  Services mServices;
  std::optional<std::string> mTargetModelName;
  std::unique_ptr<TAVOWindowController> mWindowController;
  // Shared with the workers, which may still run while the controller ends.
  std::shared_ptr<TAVOSetupMachineController> mSetupMachineController;
  std::vector<std::thread> mWorkers;
  // Stopped when the controller ends, ending a worker's pause.
  std::shared_ptr<StopSignal> mWorkerStop = std::make_shared<StopSignal>();
  int mActivations = 0;
  bool mObserving = false;
  LifeGuard<TAVOMainController> mGuard{this};
};

}  // namespace vt
