#pragma once
// TAVOWindow: the wizard's one window. A title line, the content area that shows the current
// screen, and the Help, Cancel, Back and Next buttons. It keeps the history of window codes
// (TAVOScreenFlow), enters and leaves the screens as the buttons ask, runs the dialogs over
// itself and the progress dialog's wait, and opens the help pages.
//
// Entering a screen pauses 100 ms after its view is shown (through the process clock, on a
// background thread) before the screen's entry runs; the window keeps drawing meanwhile and
// refuses the user's input. A screen shown while a pause runs is entered after it.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/life_guard.h"
#include "usbwizard/model/setting_info.h"
#include "usbwizard/window/screen_flow.h"
#include "usbwizard/window/tavo_dialog_window.h"
#include "usbwizard/window/tavo_subview.h"

namespace vt {

class TAVOWindow : public QWidget, public TAVOWindowAccess {
 public:
  // What the window calls outside itself. The defaults are the real ones; tests replace them.
  struct Services {
    // Ends the program with the status.
    std::function<void(int status)> terminate;
    // Opens a file with the desktop's default program for it.
    std::function<bool(const std::string& path)> openFile;
    // The computer's Wi-Fi information dictionary, none when it cannot be had.
    std::function<std::optional<Dict>()> computerWiFiInformation;
    // Called with each dialog as it is about to run modally (tests answer it from here).
    std::function<void(QDialog& dialog)> dialogShown;
  };
  static Services defaultServices();

  using SubviewFactory =
      std::function<std::vector<std::unique_ptr<TAVOSubview>>(TAVOWindowAccess&)>;

  explicit TAVOWindow(Services services = defaultServices());
  ~TAVOWindow() override;

  // Window title and button titles, the settings record, then the screens the factory makes,
  // registered under their window codes.
  void initMainWindow(const SubviewFactory& makeSubviews);

  // Forward to a screen: history, its view, the pause, then its entry and its buttons.
  void decorateWindowWithWinCode(std::string_view code);
  void decorateNextWindow();  // Next
  void decoratePreWindow();   // Back
  void cancelSetting();       // Cancel
  void showHelp();            // Help
  // Centres the dialog over the window, kept on the screen horizontally.
  void setPopupWindowPostion(QWidget& dialog);
  // The help folder of the user's preferred localization of the program.
  static std::string getLanguage();

  // TAVOWindowAccess.
  TAVOSettingInfo& settingInfo() override { return mSettingInfo; }
  QString text(std::string_view key) const override;
  QString text(const TAVOText& parts) const override;
  void applyScreenState(const TAVOSubview& subview) override;
  void showScreen(std::string_view code) override { decorateWindowWithWinCode(code); }
  void setNextButtonTitle(const QString& title) override;
  void focusNextButton() override;
  TAVODialogOutcome runDialog(TAVODialog dialog, int invalidKeyCode = 0,
                              const QString& networkName = {}) override;
  void runProgress(std::string_view waitingCode) override;
  void closeProgress() override;
  void showHelpWithFileName(std::string_view fileName) override;
  void exitWith(TAVOExitReason reason) override;
  std::string shortVersion() const override;
  std::string buildVersion() const override;
  std::optional<Dict> computerWiFiInformation() override;

  // State, for the controllers and tests.
  TAVOSubview* subview(std::string_view code) const;
  TAVOSubview* currentSubview() const { return subview(mFlow.currentCode()); }
  const TAVOScreenFlow& flow() const { return mFlow; }
  bool pausing() const { return mPausing; }
  bool progressRunning() const { return mProgress != nullptr; }
  // The dialog running modally, none when there is none.
  TAVODialogWindow* shownDialog() const { return mDialog; }
  bool exiting() const { return mExiting; }
  QLabel* titleLine() const { return mMainWindowTitle; }
  QPushButton* nextButton() const { return mMainWindowNextButton; }
  QPushButton* backButton() const { return mMainWindowBackButton; }
  QPushButton* cancelButton() const { return mMainWindowCancelButton; }
  QPushButton* helpButton() const { return mMainWindowHelpButton; }
  QWidget* shownView() const { return mMainWindowView->currentWidget(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Shows the view, then pauses; entered runs at the pause's end, before input is taken again.
  void replaceMainWindowView(QWidget* view, std::function<void()> entered);
  // Input is taken again; the screens asked for during the pause are entered.
  void endPause();
  void showView(QWidget* view);
  // The wizard's buttons do nothing during a pause, the progress dialog's wait or the end.
  bool takesInput() const { return !mPausing && !mExiting && !mProgress; }

  Services mServices;
  QLabel* mMainWindowTitle = nullptr;
  QStackedWidget* mMainWindowView = nullptr;
  QPushButton* mMainWindowNextButton = nullptr;
  QPushButton* mMainWindowBackButton = nullptr;
  QPushButton* mMainWindowCancelButton = nullptr;
  QPushButton* mMainWindowHelpButton = nullptr;

  TAVOScreenFlow mFlow;
  TAVOSettingInfo mSettingInfo;
  std::vector<std::unique_ptr<TAVOSubview>> mSubviews;
  std::map<std::string, TAVOSubview*, std::less<>> mWizardSubviews;

  bool mPausing = false;
  std::vector<std::function<void()>> mAfterPause;
  QPointer<TAVOProgressDialog> mProgress;
  QPointer<TAVODialogWindow> mDialog;
  bool mExiting = false;
  LifeGuard<TAVOWindow> mGuard{this};
};

}  // namespace vt
