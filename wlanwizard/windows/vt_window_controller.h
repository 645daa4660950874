#pragma once
// The wireless wizard's window: the main window of the "MainWindow" layout (a title, the content
// area, the seven buttons), one content window at a time as the WindowFlow decides, the
// information window of WA300, the two progress sheets, the exit-setup window and the
// window-message debug window. Its buttons post the "Push..." notifications the wizard
// controller acts on; the WLAN assistant's four notifications set the flow's statuses and press
// Next.

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/life_guard.h"
#include "foundation/value.h"
#include "wlanwizard/flow/submitting_progress.h"
#include "wlanwizard/flow/window_buttons.h"
#include "wlanwizard/flow/window_flow.h"
#include "wlanwizard/info/vt_wifi_info_controller.h"
#include "wlanwizard/info/vt_wireless_wiz_info.h"
#include "wlanwizard/windows/content_view.h"

namespace vt {

inline constexpr char kPushNextButton[] = "PushNextButton";
inline constexpr char kPushFinishButton[] = "PushFinishButton";
inline constexpr char kPushBackButton[] = "PushBackButton";
inline constexpr char kPushHelpButton[] = "PushHelpButton";
inline constexpr char kPushWpsButton[] = "PushWpsButton";
inline constexpr char kPushResumeButton[] = "PushResumeButton";
inline constexpr char kPushCancelButton[] = "PushCancelButton";

class VTWindowController : public QObject {
 public:
  // None without wizard information or when the "MainWindow" layout cannot be loaded.
  static std::unique_ptr<VTWindowController> initWithWizInfo(
      std::shared_ptr<VTWirelessWizInfo> info);
  ~VTWindowController() override;

  // The start state: the Mac's Wi-Fi settings read, SW_USB current, the main window centred.
  void setDefaultWindow();
  void showWindow();
  void orderOutWindow();
  void closeWindow();

  int windowCode() const { return flow_.windowCode(); }
  void setWindowCode(int code) { flow_.setWindowCode(code); }
  int firstWindowCode() const { return flow_.firstWindowCode(); }
  WindowFlow& flow() { return flow_; }

  void displayWindow();
  void displayNextWindow();
  void displayBackWindow();
  void displayWpsWindow();
  void displayCancelWindow();
  // The information window of the code (WA310 for WA300); none with a log line otherwise.
  QDialog* targetInfoWindow(int code);
  void hiddenAllWindow();
  // 0: the WA500 sheet with its stepping bar; 1: the WA501 sheet.
  void showProgressBar(int progressType);
  void hideProgressBar();
  void changeTitle(const std::string& key);
  void setButtons(const WindowButtons& buttons);
  void setWinSW_USB_Button();
  void setupNetworkInfoView();
  void showNetworkKey(bool on);
  int selectedRow(int code) const { return flow_.selectedRow(code); }

  // The exit-setup window's Exit button ends the program with the status held.
  void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }

  // While TAVO runs the window stays on screen, inactive, saying that TAVO is open; it cannot
  // be closed meanwhile.
  void showTAVORunning(bool running);
  bool showsTAVORunning() const { return tavoCover_->isVisible(); }

  // The window-message debug mode.
  void startWindowMessageDebug();
  void debugNextButton();
  void debugBackButton();

  const std::optional<Dict>& macWiFiInfo() const { return macWiFiInfo_; }
  void setMacWiFiInfo(std::optional<Dict> info);
  VTWiFiInfoController* wifiInfoController() { return wifiInfoController_.get(); }
  const VTWirelessWizInfo& wizInfo() const { return *info_; }

  // What tests and the test control see.
  QWidget* window() { return window_; }
  ContentView* contentView() const { return content_; }
  QPushButton* button(const std::string& name) const;
  QLabel* titleField() const { return title_; }
  QDialog* progressSheet() const { return sheet_; }
  QProgressBar* submittingBar() const { return wa500Bar_; }
  QDialog* exitSetupWindow() const { return exitSetup_; }
  QDialog* infoWindow() const { return wa310_; }
  QWidget* debugWindow() const { return debugWindow_; }
  QLabel* debugLabel() const { return debugLabel_; }
  // The separate window shown in place of the content (WA310, the exit-setup window), if any.
  int shownSeparateWindow() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit VTWindowController(std::shared_ptr<VTWirelessWizInfo> info);
  bool loadWindow();
  void buildSecondaryWindows();
  void setLocalizedMessages();
  void setNotificationCenter();
  void replaceMainWinView(ContentView* view);
  void showContent(int code);
  void checkconfirm(bool on);
  void centreAndShow(QWidget* w);
  QDialog* makeSheet(const char* textKey, QProgressBar** bar);
  void displayWindowForDebug();
  // A WLAN-assistant notification, on the thread that posted it.
  void assistantReported(bool isSearchEnd, bool value, bool hideSheet);

  std::shared_ptr<VTWirelessWizInfo> info_;
  WindowFlow flow_;
  std::unique_ptr<VTWiFiInfoController> wifiInfoController_;
  std::optional<Dict> macWiFiInfo_;
  QWidget* window_ = nullptr;
  QLabel* title_ = nullptr;
  QWidget* contentArea_ = nullptr;
  ContentView* content_ = nullptr;
  QLabel* tavoCover_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* finish_ = nullptr;
  QPushButton* help_ = nullptr;
  QPushButton* info_button_ = nullptr;
  QPushButton* wps_ = nullptr;
  QDialog* wa310_ = nullptr;
  QDialog* wa500_ = nullptr;
  QDialog* wa501_ = nullptr;
  QDialog* sheet_ = nullptr;  // the sheet shown, if any
  QProgressBar* wa500Bar_ = nullptr;
  QProgressBar* wa501Bar_ = nullptr;
  QDialog* exitSetup_ = nullptr;
  QWidget* debugWindow_ = nullptr;
  QLabel* debugLabel_ = nullptr;
  std::unique_ptr<SubmittingProgress> progress_;
  std::function<void()> exitHandler_;
  LifeGuard<VTWindowController> guard_{this};
};

}  // namespace vt
