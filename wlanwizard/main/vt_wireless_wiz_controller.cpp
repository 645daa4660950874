/*
 * Turns notices from the window and the USB watch into moves of the window flow, runs of the WLAN
 * assistant or of TAVO, and in the end an exit status. init() has to succeed before
 * awakeFromNib(), because it creates the objects which the handlers use. A Next starts what the
 * current window asks for, shows the following window, then starts what that one needs. TAVO
 * breaks this path: its exit status picks the next step once the worker has posted it back. The
 * flags tavoRunning_ and terminated_ make nextButtonProcess() ignore notices that come at the
 * wrong time.
 */
#include "wlanwizard/main/vt_wireless_wiz_controller.h"

#include <thread>

#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/process.h"
#include "foundation/run_loop.h"
#include "platform/system.h"
#include "wlanwizard/flow/window_codes.h"
#include "wlanwizard/flow/wizard_steps.h"

namespace vt {
namespace {

// TAVO's run, on whichever thread waits for it: its status, -1 when it could not start or did
// not end by itself.
int runTAVO(const std::string& program, const std::optional<std::string>& modelName,
            bool haveWirelessBox) {
  // Without a program or a model nothing is started, and the 0 returned is handled like a real
  // status 0, which ends the wizard with 2.
  if (program.empty() || !modelName) return 0;
  std::optional<pid_t> pid = startProcess(program, tavoArguments(*modelName, haveWirelessBox));
  if (!pid) return -1;
  ProcessResult result = waitProcess(*pid);
  return result.exitedNormally() ? result.exitStatus : -1;
}

}  // namespace

VTWirelessWizController::VTWirelessWizController(std::vector<std::string> arguments,
                                                 Services services)
    : arguments_(std::move(arguments)), services_(std::move(services)) {}

VTWirelessWizController::~VTWirelessWizController() {
  // The observers hold a bare this, so they go first. Releasing the guard then leaves a TAVO
  // result that is still queued without an owner, so it is dropped instead of reaching a destroyed
  // controller.
  removeNotification();
  guard_.release();
  VTWirelessUSBUtilityStopMonitoring();
}

bool VTWirelessWizController::init() {
  mVTExitStatus = kSkyloomExitFailed;
  mDetectedModelName.reset();
  wizInfo_ = VTWirelessWizInfo::init(arguments_);
  if (!wizInfo_) {
    logLine("Error : Init mVTWirelessWizInfo class.");
    applicationWillTerminate();
    return false;
  }
  usbUtility_ = std::make_unique<VTWirelessUSBUtility>();
  windowController_ = VTWindowController::initWithWizInfo(wizInfo_);
  if (!windowController_) {
    logLine("Error : Init objects class.");
    applicationWillTerminate();
    return false;
  }
  windowController_->setExitHandler([this] { applicationWillTerminate(); });
  wifiSetterController_ = services_.makeWLANAssistant ? services_.makeWLANAssistant() : nullptr;
  // With this fallback the pointer is not null after a successful init(), which lets
  // startAssistant() and the Cancel and Resume handlers use it unchecked.
  if (!wifiSetterController_) wifiSetterController_ = std::make_unique<MachineNotFoundStarter>();
  // Comes last because the handlers use the window, the USB utility and the assistant without
  // checking them; a refused start registers nothing.
  registNotification();
  return true;
}

void VTWirelessWizController::awakeFromNib() {
  if (wizInfo_->debugWindowMessage()) {
    windowController_->startWindowMessageDebug();
    windowController_->setMacWiFiInfo(Dict{{"SSID", "UserNetWorkName"}, {"KeyMaterial", "24680"}});
    return;
  }
  windowController_->setDefaultWindow();
  windowController_->displayWindow();
  windowController_->showWindow();
}

void VTWirelessWizController::registNotification() {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  auto onMain = [this](void (VTWirelessWizController::*process)()) {
    return [this, process](const Notification&) {
      // Posted from a worker, the poster waits until the GUI thread has acted.
      dispatchMainSync([this, process] { (this->*process)(); });
    };
  };
  center.addObserver(this, kPushNextButton, onMain(&VTWirelessWizController::nextButtonProcess));
  center.addObserver(this, kUSBTargetDeviceOffline,
                     onMain(&VTWirelessWizController::machineOfflineProcess));
  center.addObserver(this, kUSBTargetDeviceOnline, [this](const Notification& n) {
    // Clearing the name first means that a notice without an object leaves no earlier model behind
    // and moves nothing on. The cast requires the poster to pass a pointer to a std::string.
    mDetectedModelName.reset();
    if (n.object) mDetectedModelName = *static_cast<const std::string*>(n.object);
    if (mDetectedModelName) nextButtonProcess();
  });
  center.addObserver(this, kPushFinishButton,
                     onMain(&VTWirelessWizController::finishButtonProcess));
  center.addObserver(this, kPushBackButton, onMain(&VTWirelessWizController::backButtonProcess));
  center.addObserver(this, kPushHelpButton, onMain(&VTWirelessWizController::helpButtonProcess));
  center.addObserver(this, kPushWpsButton, onMain(&VTWirelessWizController::wpsButtonProcess));
  center.addObserver(this, kPushResumeButton,
                     onMain(&VTWirelessWizController::resumeButtonProcess));
  center.addObserver(this, kPushCancelButton,
                     onMain(&VTWirelessWizController::cancelButtonProcess));
}

void VTWirelessWizController::removeNotification() {
  NotificationCenter::defaultCenter().removeObserver(this);
}

int VTWirelessWizController::checkLaunchToolWindow() const {
  int code = windowController_->windowCode();
  return vt::checkLaunchToolWindow(code, windowController_->selectedRow(code));
}

void VTWirelessWizController::startAssistant(int version) {
  VTWiFiInfoController* wifi = windowController_->wifiInfoController();
  wifiSetterController_->setMacWiFiSetting(wifi ? &wifi->wifiInfoOfMac() : nullptr);
  wifiSetterController_->startSynchronizeMachineWiFiSettingThread(wizInfo_->modelNames(), version);
}

void VTWirelessWizController::nextButtonProcess() {
  // While TAVO runs the window takes nothing; a machine's second arrival starts no second TAVO.
  if (tavoRunning_ || terminated_) return;
  switch (checkLaunchToolWindow()) {
    case kLaunchWLANAssistant:
      startAssistant(kWLANAssistantOnlyUsePCMode);
      break;
    case kLaunchReadMacSettingsForTAVO:
      if (VTWiFiInfoController* wifi = windowController_->wifiInfoController())
        wifi->getWiFiSettingsForTAVO(wizInfo_->debugNetworkPassword());
      break;
    case kLaunchTAVO:
      // Returns without moving the window; setWindowWithTAVOResult() does that when the status is
      // known.
      startLaunchTAVO(mDetectedModelName);
      return;
    default:
      break;
  }
  windowController_->displayNextWindow();
  switch (afterNextWindow(windowController_->windowCode())) {
    case AfterNext::StartPanelModeAssistant:
      startAssistant(kWLANAssistantPanelMode);
      break;
    case AfterNext::Finish:
      finishButtonProcess();
      break;
    case AfterNext::StartUSBWatch:
      usbUtility_->startMonitoringUSBDevice(wizInfo_->modelNames());
      break;
    case AfterNext::Nothing:
      break;
  }
}

void VTWirelessWizController::machineOfflineProcess() {
  // nextButtonProcess() would drop this notice while TAVO runs, so it is remembered for
  // setWindowWithTAVOResult().
  if (tavoRunning_) {
    machineLeftDuringTAVO_ = true;
    return;
  }
  nextButtonProcess();
}

void VTWirelessWizController::backButtonProcess() {
  if (windowController_->windowCode() != windowController_->firstWindowCode()) {
    windowController_->displayBackWindow();
    return;
  }
  windowController_->closeWindow();
  mVTExitStatus = kSkyloomExitBack;
  applicationWillTerminate();
}

void VTWirelessWizController::finishButtonProcess() {
  windowController_->closeWindow();
  mVTExitStatus = kSkyloomExitFinished;
  applicationWillTerminate();
}

void VTWirelessWizController::helpButtonProcess() {
  if (std::optional<std::string> page =
          helpPagePath(windowController_->windowCode(), wizInfo_->helpFolderPath(),
                       wizInfo_->resourceLangFolderName()))
    platform::system().openURL(*page);
}

void VTWirelessWizController::wpsButtonProcess() {
  windowController_->displayWpsWindow();
}

void VTWirelessWizController::resumeButtonProcess() {
  wifiSetterController_->setStopSearch(false);
}

void VTWirelessWizController::cancelButtonProcess() {
  wifiSetterController_->setStopSearch(true);
  windowController_->displayCancelWindow();
}

void VTWirelessWizController::startLaunchTAVO(const std::optional<std::string>& modelName) {
  if (wizInfo_->debugNoLanuchTAVO()) {
    // Takes status 1 at once on the calling thread, so the flow goes on as after an accepted
    // machine and tavoRunning_ stays false.
    setWindowWithTAVOResult(1);
    return;
  }
  tavoRunning_ = true;
  machineLeftDuringTAVO_ = false;
  windowController_->showTAVORunning(true);
  // The thread is detached and may outlive the controller, so it gets copies of the path, the box
  // flag and the model name, and a guard token in place of this.
  std::thread([guard = guard_.token(), program = wizInfo_->usbToolPath(),
               box = wizInfo_->haveWirelessBox(), modelName] {
    int status = runTAVO(program, modelName, box);
    dispatchMain([guard, status] {
      if (auto owner = guard.lock()) {
        VTWirelessWizController& self = **owner;
        // Has to be cleared before the status is applied: a machine that left meanwhile makes
        // setWindowWithTAVOResult() call nextButtonProcess(), which returns at once while the flag
        // is set.
        self.tavoRunning_ = false;
        self.setWindowWithTAVOResult(status);
        // Makes the window active again even after a status that moves nothing, such as 5. After
        // the wizard has ended it must not come back on screen.
        if (!self.terminated_) self.windowController_->showWindow();
      }
    });
  }).detach();
}

int VTWirelessWizController::launchTAVO(const std::optional<std::string>& modelName) const {
  return runTAVO(wizInfo_->usbToolPath(), modelName, wizInfo_->haveWirelessBox());
}

// Seen from UC1, statuses 0 and 2 end the wizard with 2, 1 leads on to UC2, 3 goes back to SW_USB
// and 5 leaves the window as it is.
void VTWirelessWizController::setWindowWithTAVOResult(int status) {
  switch (tavoResult(status)) {
    case TAVOResult::Fail:
      mVTExitStatus = kSkyloomExitFailed;
      applicationWillTerminate();
      break;
    case TAVOResult::NextWindow:
      windowController_->displayNextWindow();
      // The window asking to unplug the machine waits for its leaving, which has happened.
      if (machineLeftDuringTAVO_) {
        machineLeftDuringTAVO_ = false;
        nextButtonProcess();
      }
      break;
    case TAVOResult::BackAndStopUSB:
      // Stopped before going back, so that unplugging the machine later does not act as a Next on
      // the earlier window.
      VTWirelessUSBUtilityStopMonitoring();
      backButtonProcess();
      break;
    case TAVOResult::Nothing:
      break;
  }
}

void VTWirelessWizController::applicationWillTerminate() {
  if (terminated_) return;
  // Set before the callback, so a second or nested call returns above and terminate runs at most
  // once.
  terminated_ = true;
  if (services_.terminate) services_.terminate(mVTExitStatus);
}

}  // namespace vt
