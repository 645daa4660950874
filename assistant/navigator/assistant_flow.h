#pragma once
// The assistant's wizard as a plain class: given the screen being left and what the user chose
// there, the catalog, the chosen model, connection type and device, it says what comes next.
// The navigator window carries the steps out (screens, installer, alerts, timers); nothing here
// needs a display.
//
// The screen graph: agreement -> model list | connection type | device search (by the medium's
// interface code) -> App Store (the driver package installs) -> device-log settings (a network
// machine of the maker whose service is off) -> firmware update (when the server offers a tool)
// -> completion -> close.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/screens/connection_type.h"
#include "foundation/value.h"
#include "gui/alert_value.h"

namespace vt {

struct FlowStep {
  enum class Kind {
    ShowScreen,     // show `screen`; the connection-type screen with `interfaceCode`
    RunInstaller,   // the driver package, with the window hidden; the screen stays
    DeviceLogCheck, // the App Store step with a device: see appStoreDeviceLog()
    AwaitFirmware,  // wait for the firmware answer, then afterFirmwareAnswer()
    Close,          // end the program (after the usage upload)
  };
  Kind kind = Kind::Close;
  std::string screen;
  int interfaceCode = 0;
  // The driver package runs before the step (the App Store screen left with Next).
  bool runInstaller = false;
  // The thank-you page opens before the program ends.
  bool openThankYouPage = false;
  // The device-log service of the chosen machine is switched on before the screen shows.
  bool switchDeviceLogOn = false;
  bool operator==(const FlowStep&) const = default;
};

// What the end of a device search does.
struct SearchEnd {
  bool moveToFront = false;   // the window comes to the front after 0.1 s
  bool launchWizard = false;  // the wireless setup wizard starts by itself
  bool showNotFound = false;  // the device-not-found sheet, with Next enabled
  bool operator==(const SearchEnd&) const = default;
};

// What the wireless wizard's exit status does.
enum class WizardExit { StayOnScreen, EndProgram, SearchAgain };

class AssistantFlow {
 public:
  // key, fallback -> the text the user reads.
  using Texts = std::function<std::string(std::string_view key, std::string_view fallback)>;

  AssistantFlow(Dict catalog, Dict urlSettings, Texts texts);

  const Dict& catalog() const { return catalog_; }
  const Dict& urlSettings() const { return urlSettings_; }
  const std::optional<std::string>& choosedModel() const { return choosedModel_; }
  const std::optional<Dict>& device() const { return device_; }
  bool isSkyloom() const { return isSkyloom_; }
  bool isLabelPrinter() const;

  // The models the device search looks for: the chosen one, else all the medium holds.
  std::vector<std::string> searchModels() const;

  // At start: whether the agreement screen comes first (the vendor is the maker).
  bool startsWithAgreement(const std::string& vendorName) const;
  // The agreement's check box is shown (and Next waits for it) unless the medium is a scanner's.
  bool agreementNeedsCheckBox() const;
  // After the agreement (or at start without it): the first screen, by the interface code the
  // medium's models share. With one model, that model counts as chosen.
  FlowStep firstScreen();

  // The screen being left with Next. A model list gives the chosen model; the connection-type
  // screen the type chosen; the device screen the chosen row's record (or none).
  FlowStep leaveModelList(const std::optional<std::string>& model);
  FlowStep leaveConnectionType(VTConnectionType type);
  FlowStep leaveChooseDevice(const std::optional<Dict>& device);
  FlowStep leaveAppStore() const;
  FlowStep leaveDeviceLogSetting() const;
  FlowStep leaveFirmUpdate() const;
  FlowStep leaveSetupComplete() const;
  // Any other screen (the agreement is left through firstScreen).
  FlowStep leave(const std::string& screen) const;

  // The device-log part of the App Store step: whether the machine's service state is read first
  // (the maker's network machine) ...
  bool deviceLogSupported() const;
  // ... and, once read, what follows.
  FlowStep appStoreDeviceLog(int deviceLogState) const;
  // The operation history is switched on when the machine answered, its history is off and its
  // service is on.
  static bool switchHistoryOn(int history, bool connectionError, int deviceLogState);
  // The firmware answer: a download address, the empty text (none) or no answer at all.
  FlowStep afterFirmwareAnswer(const std::optional<std::string>& url) const;
  // How long to keep asking for the firmware answer: 5 waits of 1 s while it is the empty text.
  static constexpr int kFirmwareWaits = 5;

  // The device search: its wait cycle in seconds (10 cycles at most), and what its end does.
  int searchCycleSeconds(bool searchAgain) const;
  static constexpr int kRefreshCycleSeconds = 3;
  SearchEnd searchEnded(int listed);
  WizardExit wizardExited(int status) const;

  // The device-not-found alert for the connection type in force.
  gui::Alert listAlert() const;
  // The FAQ page for the series code and the locale; none when the filled text is no valid URL.
  std::optional<std::string> faqURL(const std::string& language, const std::string& country) const;

  // The App Store screen: the store address and the application's bundle identifier.
  std::optional<std::string> appStoreURL() const;
  std::string appStoreBundleID() const;
  // Once the driver package has installed: the model information of the chosen machine's print
  // queue (its record's model; the chosen model when the record's names no PPD); none without a
  // chosen machine.
  std::optional<Dict> printQueueModel() const;
  // The completion screen hides the mobile-application setup for USB-only media and labels.
  bool completionHidesMobileSetup() const;
  // The Settings menu's device-log item: shown unless the medium is a label printer's, enabled
  // when the chosen machine is the maker's network machine and its service state is readable.
  bool deviceLogMenuShown() const;
  bool deviceLogMenuEnabled(int deviceLogState) const;

 private:
  std::string text(std::string_view key, std::string_view fallback = {}) const;
  FlowStep showScreen(const std::string& screen, int interfaceCode = 0) const;
  FlowStep completion() const;

  Dict catalog_;
  Dict urlSettings_;
  Texts texts_;
  std::optional<std::string> choosedModel_;
  std::optional<Dict> device_;
  bool isSkyloom_ = false;
};

}  // namespace vt
