#pragma once
// The assistant's navigator: it owns the main window, the menus, the device-log and
// mobile-application windows and the timers, shows one screen at a time in its content area and
// forwards the two wizard buttons and the screens' notifications to its AssistantFlow, whose
// steps it carries out.

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "assistant/catalog/vt_installer_info.h"
#include "assistant/firmware/firmware_offer.h"
#include "assistant/navigator/assistant_flow.h"
#include "assistant/screens/choose_device_view.h"
#include "assistant/screens/screen.h"
#include "foundation/life_guard.h"
#include "foundation/value.h"
#include "gui/alert.h"
#include "gui/busy_wait.h"
#include "platform/print_queue_setup.h"

namespace vt {

class LumoraOSXAppDelegate : public QObject {
 public:
  // What the navigator calls on parts that stand outside it. The defaults are the real ones;
  // tests replace them.
  struct Services {
    // The firmware query of the App Store step (the offer, whose download address is empty when
    // none is offered, or none when the query failed).
    std::function<std::optional<FirmwareOffer>(const Dict& device)> shouldFirmUpdate;
    // Reads the device-log service state into zebDeviceInitStatus().
    std::function<void(const Dict& device)> getZEBViewDeviceInitStatus;
    std::function<int(const Dict& device, bool& connectionError)> getZEBOpeHistorySetting;
    std::function<void(const std::optional<Dict>& device, bool on)> sendZEBServerSetting;
    // The completion screen's registration address and the thank-you page for the catalog, the
    // URL settings and the chosen device (or none); none until the completion screens land.
    std::function<std::optional<std::string>(const Dict& catalog, const Dict& urlSettings,
                                             const Dict* device)>
        onlineRegistrationLink;
    std::function<std::optional<std::string>(const Dict& catalog, const Dict& urlSettings,
                                             const Dict* device)>
        thankYouPageURL;
    // Runs the driver package and returns when the installer has quit.
    std::function<void()> launchPackage;
    // Then the chosen machine's print queue, for the record and its model's information; none
    // when nothing was asked.
    std::function<std::optional<platform::PrintQueueSetupResult>(const Dict& device,
                                                                 const Dict& model)>
        setUpPrintQueue;
    // Shows a modal alert and returns the button's result; shows a sheet on the main window.
    std::function<int(const gui::Alert&)> runModal;
    std::function<void(const gui::Alert&, std::function<void(int)>)> beginSheet;
    // Ends the process with the status.
    std::function<void(int status)> terminate;
  };
  static Services defaultServices();

  explicit LumoraOSXAppDelegate(Services services = defaultServices());
  ~LumoraOSXAppDelegate() override;

  // Life cycle, in this order.
  void awakeFromNib();
  // False when the OS check refused the running version (the process is ending).
  bool applicationWillFinishLaunching();
  void applicationDidFinishLaunching();

  // Buttons.
  void rightMostButtonClicked();
  void rightButtonClicked() { close(); }
  void okButtonClicked();

  // Screens.
  Screen* loadView(const std::string& name);
  void replaceMainView(const std::string& name, Screen* view = nullptr);
  void showModelListView();
  void showLogAgreementView();
  void showConnectionTypeView(int interfaceCode);
  void showChooseDeviceView();
  void showAppStoreView();
  void showZEBLogSettingView();
  void showFirmUpdateView();
  void showSetupCompleteView();
  void showMobileSetupView();
  void closeMobileSetupView();
  void showPrinterMenu();
  void showMenuZEBLogSettingView();

  void setButtonEnable();
  void setButtonDisable();
  void setAllButtonDisable();
  void setSetupCompleteViewButton();

  void nextViewOfLogAgreement();
  void changeViewBySupportFirmUpdate();
  bool getDeviceZEBSupportAsDeviceInfo() const;
  void showProgress(ChooseDeviceView* view, int seconds);
  void showProgressAtChooseDeviceViewByRefresh(const Dict& userInfo);
  void showListAlertSheet();
  std::optional<std::string> FAQ_URL() const;
  void openURL(const std::optional<std::string>& url);
  void sendLog(const std::string& key, const std::string& value);
  void launchSkyloomAutomatically();
  void launchSkyloomManually();
  void performLaunchSkyloom(const std::string& userInfo);
  // The program and argument vector of the wireless wizard; none when its bundle or executable
  // is missing.
  std::optional<std::pair<std::string, std::vector<std::string>>> skyloomCommand() const;
  void beginInstallDevice();
  void performInstallDevice();
  void moveAppToFront();
  void close();

  // State, for the program and its tests.
  QMainWindow& window() { return window_; }
  Screen* currentScreen() const;
  QPushButton* rightMostButton() { return rightMostButton_; }
  QPushButton* rightButton() { return rightButton_; }
  bool canWindowClose() const { return canWindowClose_.load(); }
  const std::optional<std::string>& choosedModel() const { return flow_.choosedModel(); }
  const std::optional<Dict>& device() const { return flow_.device(); }
  bool isSkyloom() const { return flow_.isSkyloom(); }
  ChooseDeviceView* chooseDeviceViewController() const { return mChooseDeviceViewController; }
  // True while the wireless wizard runs.
  bool skyloomRunning() const { return skyloomRunning_.load(); }
  // True while a wait of the App Store step or the installer runs (the window takes no input).
  bool busy() const { return busy_->busy(); }
  // The text shown in place of the screen while the installer or the wireless wizard runs.
  QString coverText() const { return coverPage_->isVisibleTo(&window_) ? coverPage_->text() : QString(); }
  // True while the search wait of showProgress runs.
  bool searchWaiting() const { return searchWaiting_.load(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildWindows();
  void buildMenus();
  void afterSkyloom(int status);
  std::optional<std::string> firmUpdateURL() const;
  std::optional<FirmwareOffer> firmwareOffer() const;
  // Carries out a step of the flow.
  void perform(const FlowStep& step);
  void showScreen(const FlowStep& step);
  void checkDeviceLog();
  void checkOperationHistory(std::function<void()> then);
  // While the installer or the wireless wizard runs, the window stays visible with a text in
  // place of the screen; uncover() brings the screen back.
  void cover(const std::string& text);
  void uncover();
  void showAbout();
  void searchEnded(ChooseDeviceView* view);
  // The device-log item of the Settings menu, for the chosen device.
  void updateDeviceLogMenuItem();

  Services services_;
  QMainWindow window_;
  QWidget* mainView_ = nullptr;
  QLabel* coverPage_ = nullptr;
  std::unique_ptr<gui::BusyWait> busy_;
  QPushButton* rightMostButton_ = nullptr;
  QPushButton* rightButton_ = nullptr;
  QWidget zebWindow_;
  QWidget* zebView_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QWidget mobileDownloadWindow_;
  QWidget* mobileDownloadView_ = nullptr;
  QMenu* printerMenu_ = nullptr;
  QAction* printerMenuItem_ = nullptr;
  QAction* zebMenuItem_ = nullptr;

  std::atomic<bool> canWindowClose_{true};
  VTInstallerInfo mVTInstallerInfo;
  AssistantFlow flow_;
  // The firmware offer: written by the background query, read by the main thread; an empty
  // address while not yet known. Shared so that a late answer never outlives its owner.
  struct FirmUpdateURL {
    std::mutex mutex;
    std::optional<FirmwareOffer> offer = FirmwareOffer();
  };
  std::shared_ptr<FirmUpdateURL> firmUpdateURL_ = std::make_shared<FirmUpdateURL>();
  // The chosen machine's print queue once the driver package has installed; the completion
  // screen tells it.
  std::optional<platform::PrintQueueSetupResult> printQueue_;
  QPointer<ChooseDeviceView> mChooseDeviceViewController;
  std::atomic<bool> skyloomRunning_{false};
  std::atomic<bool> searchWaiting_{false};
  LifeGuard<LumoraOSXAppDelegate> guard_;
};

}  // namespace vt
