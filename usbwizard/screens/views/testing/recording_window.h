#pragma once
// For screen tests: a TAVOWindowAccess that records what the screens ask of the window. Texts
// are their keys (a joined text its keys and literals), dialogs answer as the test says, and the
// worker's result the test queued is handed to the asking screen while the progress dialog runs,
// as the main controller does.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/window/tavo_subview.h"

namespace vt {

class RecordingWindow : public TAVOWindowAccess {
 public:
  RecordingWindow();
  ~RecordingWindow() override;

  TAVOSettingInfo& settingInfo() override { return settings; }
  QString text(std::string_view key) const override;
  QString text(const TAVOText& parts) const override;
  void applyScreenState(const TAVOSubview& subview) override;
  void showScreen(std::string_view code) override { shownScreens.emplace_back(code); }
  void setNextButtonTitle(const QString& title) override { nextButtonTitle = title; }
  void focusNextButton() override { ++nextButtonFocused; }
  TAVODialogOutcome runDialog(TAVODialog dialog, int invalidKeyCode,
                              const QString& networkName) override;
  void runProgress(std::string_view waitingCode) override;
  void closeProgress() override;
  void showHelpWithFileName(std::string_view fileName) override {
    helpFiles.emplace_back(fileName);
  }
  void exitWith(TAVOExitReason reason) override { exits.push_back(reason); }
  std::string shortVersion() const override { return "2.4.1"; }
  std::string buildVersion() const override { return "31"; }
  std::optional<Dict> computerWiFiInformation() override {
    ++wifiInformationReads;
    return wifiInformation;
  }

  struct DialogRun {
    TAVODialog dialog;
    int invalidKeyCode;
    QString networkName;
    bool operator==(const DialogRun&) const = default;
  };
  struct Posted {
    std::string name;
    const void* object;
    bool operator==(const Posted&) const = default;
  };
  struct ScreenState {
    QString title;
    TAVOButtonFlags help, back, next, cancel;
  };

  TAVOSettingInfo settings;
  std::optional<Dict> wifiInformation;
  int wifiInformationReads = 0;
  // How each dialog ends; BackToWizard unless set.
  std::map<TAVODialog, TAVODialogOutcome> dialogOutcomes;
  // Handed to the screen that posted last, during the next progress run.
  std::optional<TAVOWorkResult> pendingResult;

  std::vector<DialogRun> dialogs;
  std::vector<Posted> posted;
  std::vector<std::string> progressRuns;
  int progressCloses = 0;
  bool progressOpen = false;
  std::optional<ScreenState> state;  // the last one applied
  std::vector<std::string> shownScreens;
  QString nextButtonTitle;
  int nextButtonFocused = 0;
  std::vector<std::string> helpFiles;
  std::vector<TAVOExitReason> exits;
};

}  // namespace vt
