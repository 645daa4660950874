#pragma once
// TAVOSubview: one screen of the wizard window, and TAVOWindowAccess, what a screen may ask of
// the window it is shown in. The window (TAVOWindow) creates one subview per window code, swaps
// their widgets into its content area and asks the current one whether it may be left, where
// Next leads and how the buttons look. Screens keep their decisions in the plain classes of
// usbwizard/screens and only show them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "foundation/value.h"
#include "usbwizard/window/dialogs.h"
#include "usbwizard/window/exit_status.h"
#include "usbwizard/window/text_part.h"

class QWidget;

namespace vt {

class TAVOSettingInfo;
class TAVOSubview;

// Posted on NotificationCenter::defaultCenter() with the asking screen (a TAVOSubview*) as the
// object; the main controller runs the work on a thread of its own and hands the result to the
// screen's showResultAtSubview on the GUI thread.
inline constexpr std::string_view kTAVOScanNotification = "GetAndShowWirelessNetworkScanData";
inline constexpr std::string_view kTAVOSettingNotification = "SetupAndShowWirelessNetworkSetting";

// A worker's result: the scan's network list or the setting status; either may be absent.
struct TAVOWorkResult {
  std::optional<Array> networks;       // a scan
  std::optional<std::int32_t> status;  // a setting
};

class TAVOWindowAccess {
 public:
  virtual ~TAVOWindowAccess() = default;

  virtual TAVOSettingInfo& settingInfo() = 0;
  // A text of TAVO's string table by its key; the key itself when the table lacks it.
  virtual QString text(std::string_view key) const = 0;
  virtual QString text(const TAVOText& parts) const = 0;

  // Title line and the four buttons from the subview's flags (its updateMainWindow).
  virtual void applyScreenState(const TAVOSubview& subview) = 0;
  // Forward to a screen without Next (kTAVOComputerSettingsScreen after a scan,
  // kTAVONetworkNameScreen, kTAVOAddressScreen): the current code becomes code and the screen is
  // entered (history, onShiftIn, buttons).
  virtual void showScreen(std::string_view code) = 0;
  virtual void setNextButtonTitle(const QString& title) = 0;
  virtual void focusNextButton() = 0;

  // A dialog, placed over the wizard window and run modally; answers how it ended. The cancel
  // dialog's exit button ends the program itself. networkName fills kTAVOUnencryptedDialog's label.
  virtual TAVODialogOutcome runDialog(TAVODialog dialog, int invalidKeyCode = 0,
                                      const QString& networkName = {}) = 0;
  // The progress dialog kTAVOProgressDialog for the waiting screen: runProgress returns when
  // closeProgress is called (by the screen, when its result arrived); the window stays
  // responsive and refuses the wizard's input meanwhile. closeProgress without a run is nothing.
  virtual void runProgress(std::string_view waitingCode) = 0;
  virtual void closeProgress() = 0;

  // The help page by file name ("/help_network_key.html") in the user's language folder.
  virtual void showHelpWithFileName(std::string_view fileName) = 0;
  // The program ends with the status of reason.
  virtual void exitWith(TAVOExitReason reason) = 0;

  // "CFBundleShortVersionString" and "CFBundleVersion" of the program's bundle.
  virtual std::string shortVersion() const = 0;
  virtual std::string buildVersion() const = 0;
  // The computer's own Wi-Fi information (SSID, Authentication, Encryption, KeyMaterial), read
  // when the network list first asks; none when it cannot be had.
  virtual std::optional<Dict> computerWiFiInformation() = 0;
};

struct TAVOButtonFlags {
  bool need = false;
  bool enable = false;
};

class TAVOSubview {
 public:
  // Title key, shown buttons and help file from the screen table (usbwizard/window/screen_table.h);
  // every shown button starts enabled.
  TAVOSubview(std::string_view windowCode, TAVOWindowAccess& window);
  virtual ~TAVOSubview() = default;
  TAVOSubview(const TAVOSubview&) = delete;
  TAVOSubview& operator=(const TAVOSubview&) = delete;

  // The screen's widget, built on the first call and owned by the window's content area.
  virtual QWidget* getSubview() = 0;
  virtual void onShiftIn() {}
  virtual bool readyToNextWindow() { return true; }
  virtual void onShiftOut() {}
  virtual std::optional<std::string> nextWinCode() { return std::nullopt; }
  virtual void showResultAtSubview(const TAVOWorkResult& result) { (void)result; }
  // Shows title and buttons on the window; screens call it again when their state changes.
  virtual void updateMainWindow() { mWindow.applyScreenState(*this); }

  const std::string& currentWinCode() const { return mWindowCode; }
  const QString& title() const { return mTitle; }
  std::string getHelpFile() const { return mHelpFile; }

  TAVOButtonFlags helpButton, backButton, nextButton, cancelButton;

 protected:
  TAVOWindowAccess& window() const { return mWindow; }
  // Next enabled or not, shown on the window at once.
  void setNextEnabled(bool enabled) {
    nextButton.enable = enabled;
    updateMainWindow();
  }

 private:
  std::string mWindowCode;
  QString mTitle;
  std::string mHelpFile;
  TAVOWindowAccess& mWindow;
};

}  // namespace vt
