#pragma once
// The wireless wizard's controller: the start sequence and its refusals, the objects the wizard
// lives with (its information, the USB watch, the window, the WLAN assistant), what each button
// and each notification does, TAVO started for the machine found on USB (on a worker, its
// status applied back on the GUI thread) and the wizard's exit status.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/life_guard.h"
#include "wlanwizard/flow/wlan_assistant_starter.h"
#include "wlanwizard/info/vt_wireless_wiz_info.h"
#include "wlanwizard/usbwatch/vt_wireless_usb_utility.h"
#include "wlanwizard/windows/vt_window_controller.h"

namespace vt {

class VTWirelessWizController {
 public:
  struct Services {
    // Ends the process with the status.
    std::function<void(int status)> terminate;
    // The WLAN assistant the wizard starts.
    std::function<std::unique_ptr<WLANAssistantStarter>()> makeWLANAssistant;
  };
  // arguments: the process's argument vector, the executable path included.
  VTWirelessWizController(std::vector<std::string> arguments, Services services);
  ~VTWirelessWizController();
  VTWirelessWizController(const VTWirelessWizController&) = delete;
  VTWirelessWizController& operator=(const VTWirelessWizController&) = delete;

  // The start sequence; false when it was refused (the process is ending with status 2).
  bool init();
  // The first window, or the window-message debug mode.
  void awakeFromNib();
  void registNotification();
  void removeNotification();

  void nextButtonProcess();
  // The watched machine left: the window goes on, or, while TAVO runs, once TAVO has ended.
  void machineOfflineProcess();
  void backButtonProcess();
  void finishButtonProcess();
  void helpButtonProcess();
  void wpsButtonProcess();
  void resumeButtonProcess();
  void cancelButtonProcess();

  // What Next starts from the current window (wizard_steps.h).
  int checkLaunchToolWindow() const;
  // TAVO for the model on a worker; the window stays, inactive, until it ends.
  void startLaunchTAVO(const std::optional<std::string>& modelName);
  // Runs TAVO and returns its exit status; 0 at once without its path or a model name.
  int launchTAVO(const std::optional<std::string>& modelName) const;
  void setWindowWithTAVOResult(int status);
  const std::optional<std::string>& detectedModelName() const { return mDetectedModelName; }
  void setDetectedModelName(std::optional<std::string> name) { mDetectedModelName = std::move(name); }

  // Ends the process with the status held.
  void applicationWillTerminate();
  int exitStatus() const { return mVTExitStatus; }
  bool tavoRunning() const { return tavoRunning_.load(); }

  VTWindowController* windowController() { return windowController_.get(); }
  VTWirelessWizInfo* wizInfo() { return wizInfo_.get(); }

 private:
  void startAssistant(int version);

  std::vector<std::string> arguments_;
  Services services_;
  int mVTExitStatus = 2;
  std::optional<std::string> mDetectedModelName;
  std::shared_ptr<VTWirelessWizInfo> wizInfo_;
  std::unique_ptr<VTWirelessUSBUtility> usbUtility_;
  std::unique_ptr<VTWindowController> windowController_;
  std::unique_ptr<WLANAssistantStarter> wifiSetterController_;
  std::atomic<bool> tavoRunning_{false};
  bool terminated_ = false;
  bool machineLeftDuringTAVO_ = false;  // the watch stopped then: no second notice will come
  LifeGuard<VTWirelessWizController> guard_{this};
};

}  // namespace vt
