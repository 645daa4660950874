/*
 * Runs the setup assistant's main window: it builds the widgets, shows one screen at a time and
 * carries out the steps that AssistantFlow decides. After construction the caller runs
 * awakeFromNib, applicationWillFinishLaunching and, if that returns true,
 * applicationDidFinishLaunching. From then on a click on the rightmost button reads the current
 * screen's input, hands it to flow_ and passes the resulting FlowStep to perform. Slow work goes
 * through busy_ or background threads and comes back to the GUI thread, where guard_ drops guarded
 * callbacks that outlive the navigator. Screens reach the navigator through notifications, and
 * canWindowClose_ keeps the window open while a search or the wireless wizard runs.
 */
#include "assistant/navigator/lumora_osx_app_delegate.h"

#include <unistd.h>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/install/device_print_queue.h"
#include "assistant/install/os_support_check.h"
#include "assistant/install/package_launcher.h"
#include "assistant/logging/log_agreement.h"
#include "assistant/logging/log_controller.h"
#include "assistant/logging/registration_address.h"
#include "assistant/navigator/vt_test_controller_client.h"
#include "assistant/screens/app_store_view.h"
#include "assistant/screens/connection_type_view.h"
#include "assistant/screens/firm_update_view.h"
#include "assistant/screens/log_agreement_view.h"
#include "assistant/screens/model_list_view.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/setup_complete_view.h"
#include "assistant/catalog/url_settings.h"
#include "assistant/screens/zeb_log_setting_view.h"
#include "devices/device/device_keys.h"
#include "foundation/bundle.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/path.h"
#include "foundation/placeholders.h"
#include "foundation/process.h"
#include "foundation/run_loop.h"
#include "foundation/string_table.h"
#include "gui/application.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"
#include "platform/system.h"

namespace vt {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using gui::qtext;

std::string bundleName() {
  return Bundle::main().infoDictionary().text("CFBundleName");
}

// The layout name stands in for a type check: the cast is static, so the name passed must be the
// one the screen factory uses for T. A null screen or another name gives null, which lets callers
// chain these tests.
template <typename T>
T* screenAs(Screen* screen, const char* name) {
  return screen && screen->layoutName() == name ? static_cast<T*>(screen) : nullptr;
}

}  // namespace

// The functions used in a real run, each replaceable by the caller before the navigator is
// constructed; runLumoraOSX swaps terminate this way. beginSheet stays empty here because it needs
// the navigator's own window, and the constructor fills it in.
LumoraOSXAppDelegate::Services LumoraOSXAppDelegate::defaultServices() {
  Services s;
  s.shouldFirmUpdate = [](const Dict& device) { return FirmUpdateView::shouldFirmUpdate(device); };
  s.getZEBViewDeviceInitStatus = [](const Dict& device) { ZEBLogSettingView::getZEBViewDeviceInitStatus(device); };
  s.getZEBOpeHistorySetting = [](const Dict& device, bool& connectionError) {
    return VTDeviceSetting::getZEBOpeHistorySetting(&device, connectionError);
  };
  // The setting call takes a pointer, so a missing device becomes null. The pointer refers to the
  // caller's optional and is valid for the duration of the call.
  s.sendZEBServerSetting = [](const std::optional<Dict>& device, bool on) {
    VTDeviceSetting::sendZEBServerSetting(device ? &*device : nullptr, on);
  };
  s.onlineRegistrationLink = getOnlineRegistrationLink;
  // An address that is no valid URL opens nothing.
  s.thankYouPageURL = [](const Dict& catalog, const Dict& urlSettings, const Dict* device) {
    return urlFromText(getThankYouPageURL(catalog, urlSettings, device));
  };
  s.launchPackage = [] { PackageLauncher(VTInstallerInfo()).launchPackage(); };
  s.setUpPrintQueue = setUpDevicePrintQueue;
  s.runModal = [](const gui::Alert& alert) { return gui::runModal(alert); };
  s.terminate = [](int status) { QCoreApplication::exit(status); };
  return s;
}

// flow_ gets the medium's catalog and the URL settings once, here, and decides from them for the
// rest of the run. The windows are built before the observers are added, so a notification that
// enables a button finds that button in place.
LumoraOSXAppDelegate::LumoraOSXAppDelegate(Services services)
    : services_(std::move(services)),
      flow_(VTLMOSXCD::initWithCDInfo(), readURLSettings(),
            [](std::string_view key, std::string_view fallback) {
              return gui::localizedString(key, fallback);
            }),
      guard_(this) {
  // A sheet function supplied by the caller is kept. The default one captures this navigator,
  // because the sheet belongs to window_.
  if (!services_.beginSheet) {
    services_.beginSheet = [this](const gui::Alert& alert, std::function<void(int)> done) {
      gui::beginSheet(alert, &window_, std::move(done));
    };
  }
  // The connection type in force starts as USB, before any screen has asked for one.
  setCurrentConnectionType(VTConnectionTypeUSB);
  VTLogController::sharedController().setUrlSettings(flow_.urlSettings());
  buildWindows();

  // Screens post these notifications instead of holding a pointer to the navigator. All are
  // registered under this object, which lets the destructor remove them with one call.
  NotificationCenter& center = NotificationCenter::defaultCenter();
  center.addObserver(this, kNotificationLaunchSkyloom,
                     [this](const Notification&) { launchSkyloomManually(); });
  center.addObserver(this, kNotificationDeviceWait, [this](const Notification& n) {
    showProgressAtChooseDeviceViewByRefresh(n.userInfo);
  });
  center.addObserver(this, kNotificationNextButtonEnable,
                     [this](const Notification&) { setButtonEnable(); });
  center.addObserver(this, kNotificationNextButtonDisable,
                     [this](const Notification&) { setButtonDisable(); });
  center.addObserver(this, kNotificationMobileSetupViewDisplay,
                     [this](const Notification&) { showMobileSetupView(); });
  center.addObserver(this, kNotificationMobileDownloadCloseBtnClick,
                     [this](const Notification&) { closeMobileSetupView(); });
}

// The observers go first, so no notification arrives in a half-destroyed navigator, and then the
// guard is released so that pending guarded callbacks do nothing. The device screen is deleted by
// hand because replaceMainView may have left it without a parent; if it still has one, Qt takes it
// out of that parent's children, and deleting null does nothing.
LumoraOSXAppDelegate::~LumoraOSXAppDelegate() {
  NotificationCenter::defaultCenter().removeObserver(this);
  guard_.release();
  delete mChooseDeviceViewController.data();
}

// mainView_ and coverPage_ share the same place in the column: cover() and uncover() show one and
// hide the other. The two secondary windows get just their frames and empty views here; their
// contents are loaded when they are opened.
void LumoraOSXAppDelegate::buildWindows() {
  auto* content = new QWidget(&window_);
  auto* column = new QVBoxLayout(content);
  mainView_ = new QWidget(content);
  mainView_->setObjectName("mainView");
  mainView_->setMinimumSize(560, 360);
  // The layout has to exist from the start, since replaceMainView adds each screen through
  // mainView_->layout().
  new QVBoxLayout(mainView_);
  mainView_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(mainView_, 1);
  coverPage_ = new QLabel(content);
  coverPage_->setObjectName("coverPage");
  coverPage_->setTextFormat(Qt::PlainText);
  coverPage_->setAlignment(Qt::AlignCenter);
  coverPage_->setWordWrap(true);
  coverPage_->hide();
  column->addWidget(coverPage_, 1);
  auto* buttons = new QHBoxLayout();
  auto* busyIndicator = new QWidget(content);
  busyIndicator->setObjectName("busyIndicator");
  auto* busyRow = new QHBoxLayout(busyIndicator);
  busyRow->setContentsMargins(0, 0, 0, 0);
  auto* busyBar = new QProgressBar(busyIndicator);
  // A range of 0 to 0 makes QProgressBar show continuous movement instead of a percentage, as the
  // length of the waits is not known.
  busyBar->setRange(0, 0);
  busyBar->setMaximumWidth(120);
  auto* busyMessage = new QLabel(busyIndicator);
  busyMessage->setTextFormat(Qt::PlainText);
  busyRow->addWidget(busyBar);
  busyRow->addWidget(busyMessage);
  buttons->addWidget(busyIndicator);
  buttons->addStretch(1);
  rightButton_ = new QPushButton(content);
  rightButton_->setObjectName("rightButton");
  rightMostButton_ = new QPushButton(content);
  rightMostButton_->setObjectName("rightMostButton");
  rightMostButton_->setDefault(true);
  buttons->addWidget(rightButton_);
  buttons->addWidget(rightMostButton_);
  column->addLayout(buttons);
  window_.setCentralWidget(content);
  // No resizing and no maximizing into empty space: the window takes the size its screen needs.
  window_.layout()->setSizeConstraint(QLayout::SetFixedSize);
  busy_ = std::make_unique<gui::BusyWait>(&window_, busyIndicator, busyMessage);
  // eventFilter sees the window's key presses and close requests through this registration;
  // without it canWindowClose_ would have no effect.
  window_.installEventFilter(this);
  QObject::connect(rightMostButton_, &QPushButton::clicked, this,
                   [this] { rightMostButtonClicked(); });
  QObject::connect(rightButton_, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

  auto* zebColumn = new QVBoxLayout(&zebWindow_);
  zebView_ = new QWidget(&zebWindow_);
  new QVBoxLayout(zebView_);
  zebColumn->addWidget(zebView_, 1);
  okButton_ = new QPushButton(&zebWindow_);
  okButton_->setObjectName("okButton");
  okButton_->hide();
  zebColumn->addWidget(okButton_, 0, Qt::AlignRight);
  QObject::connect(okButton_, &QPushButton::clicked, this, [this] { okButtonClicked(); });

  zebColumn->setSizeConstraint(QLayout::SetFixedSize);
  auto* mobileColumn = new QVBoxLayout(&mobileDownloadWindow_);
  mobileColumn->setSizeConstraint(QLayout::SetFixedSize);
  mobileDownloadView_ = new QWidget(&mobileDownloadWindow_);
  new QVBoxLayout(mobileDownloadView_);
  mobileColumn->addWidget(mobileDownloadView_);

  buildMenus();
}

// The English titles given here also serve as lookup keys: awakeFromNib finds the menu by the text
// LumoraOSX and its items by About, Hide and Quit before translating them. A title changed here
// must be changed there too.
void LumoraOSXAppDelegate::buildMenus() {
  QMenu* app = window_.menuBar()->addMenu("LumoraOSX");
  QAction* about = app->addAction("About");
  about->setObjectName("aboutMenuItem");
  QObject::connect(about, &QAction::triggered, this, [this] { showAbout(); });
  // Hide minimizes: the taskbar keeps the window and brings it back.
  QObject::connect(app->addAction("Hide"), &QAction::triggered, this,
                   [this] { window_.showMinimized(); });
  app->addSeparator();
  // Quit goes straight to terminate. It does not pass through close(), so the usage upload made
  // there is not part of this way out.
  QObject::connect(app->addAction("Quit"), &QAction::triggered, this,
                   [this] { services_.terminate(0); });
  printerMenu_ = window_.menuBar()->addMenu("Printer");
  printerMenuItem_ = printerMenu_->menuAction();
  zebMenuItem_ = printerMenu_->addAction("Product Research Program");
  zebMenuItem_->setObjectName("zebMenuItem");
  // Disabled until updateDeviceLogMenuItem finds a chosen machine whose service state can be
  // shown.
  zebMenuItem_->setEnabled(false);
}

// Gives the built window its title, icon, position and translated menus. It runs before the launch
// methods, while the window is still hidden, so the user sees none of these changes happen.
void LumoraOSXAppDelegate::awakeFromNib() {
  // No resize indicator: the window has no status bar, whose size grip it would be.
  canWindowClose_ = true;
  std::string title = bundleName();
  // With the bundle name LumoraOSX, test mode gives the title "LumoraOSX [Test Mode]".
  if (VTTestControllerClient::isTesting()) title = fillPlaceholders("%@ [Test Mode]", {title});
  window_.setWindowTitle(qtext(title));
  // The program's own icon, for all its windows, the taskbar and the About box.
  std::string icon = Bundle::main().pathForResource("LumoraOSX", "png");
  if (!icon.empty()) QApplication::setWindowIcon(QIcon(qtext(icon)));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // The size is settled first because the position is computed from it. On a free area of 1920 x
    // 1080 the centre is (959, 539); a window of 600 x 420 has its own centre at (299, 209), so
    // its top left corner goes to (660, 330).
    window_.adjustSize();
    window_.move(screen->availableGeometry().center() - window_.rect().center());
  }

  for (QAction* menu : window_.menuBar()->actions()) {
    if (menu->text() != "LumoraOSX" || !menu->menu()) continue;
    const std::pair<const char*, const char*> titles[] = {{"About", "APP_MENU_ABOUT"},
                                                          {"Hide", "APP_MENU_HIDE"},
                                                          {"Quit", "APP_MENU_QUIT"}};
    for (QAction* item : menu->menu()->actions()) {
      // An item is matched by its English text, which is also the fallback when the string table
      // has no entry for the key.
      for (const auto& [english, key] : titles) {
        if (item->text() == english) item->setText(gui::localizedQString(key, english));
      }
    }
  }
  if (!flow_.deviceLogMenuShown()) {
    printerMenuItem_->setVisible(false);
  } else {
    printerMenu_->setTitle(gui::localizedQString("APP_MENU_SETTING", "Settings"));
    zebMenuItem_->setText(gui::localizedQString("ZEB_LOG_TITLE", "Product Research Program"));
    // Earlier connections from this item to the navigator are dropped first, so a repeated call
    // still leaves one handler and one click opens the window once.
    QObject::disconnect(zebMenuItem_, nullptr, this, nullptr);
    QObject::connect(zebMenuItem_, &QAction::triggered, this, [this] { showPrinterMenu(); });
    updateDeviceLogMenuItem();
  }
}

// Runs at start and again after the device screen is left, since the answer depends on the chosen
// machine. The status call stores the state that zebDeviceInitStatus() then returns, so the two
// must stay in this order. Dereferencing the device relies on deviceLogSupported() being true only
// when one is chosen.
void LumoraOSXAppDelegate::updateDeviceLogMenuItem() {
  if (!flow_.deviceLogMenuShown()) return;
  bool enabled = false;
  if (flow_.deviceLogSupported()) {
    services_.getZEBViewDeviceInitStatus(*flow_.device());
    enabled = flow_.deviceLogMenuEnabled(zebDeviceInitStatus());
  }
  zebMenuItem_->setEnabled(enabled);
}

// Returns false when the system does not pass the installation check; the caller then skips the
// first screen and the event loop. A result of 0 means the check passed.
bool LumoraOSXAppDelegate::applicationWillFinishLaunching() {
  OSSupportCheck check(mVTInstallerInfo);
  int result = check.installationCheck();
  if (result != 0) {
    // In runLumoraOSX the window has not been shown yet, so the Close branch of eventFilter, which
    // asks for a visible window, does not end the program before the alert has been read.
    window_.close();
    StringTable texts =
        StringTable::load(Bundle::main().resourcesPath(), platform::system().preferredLanguages());
    // Not every failing result needs to have an alert: without one the program ends with no
    // message.
    if (std::optional<SystemNotSpecifiedAlert> alert =
            check.systemNotSpecifiedAlert(result, texts)) {
      services_.runModal(gui::Alert{gui::Alert::Style::Critical,
                                    alert->messageText,
                                    alert->informativeText,
                                    {alert->buttonTitle},
                                    std::nullopt});
    }
    services_.terminate(0);
    return false;
  }
  std::string info = PackageLauncher::InstallPKGInfoURL();
  // A file lying at this path from before this start is removed. An empty path or a missing file
  // skips the step, and a failed removal does not stop the launch.
  if (!info.empty() && fileExists(info)) unlink(info.c_str());
  return true;
}

// Puts the first screen in place before the window is shown. Either the agreement comes first, or
// its follow-up runs directly with the answer already on record.
void LumoraOSXAppDelegate::applicationDidFinishLaunching() {
  if (flow_.startsWithAgreement(VTLMOSXCD::getVenderName())) {
    showLogAgreementView();
    VTLogController& logger = VTLogController::sharedController();
    logger.setIsOmbraBaseURLDeployment(!VTTestControllerClient::isTesting());
    logger.setOmbraSettingDictionary(Dict());
    // Tracking stays off while the agreement is open; nextViewOfLogAgreement sets it from the
    // recorded answer.
    logger.setIsTrackingAllowed(false);
    moveAppToFront();
  } else {
    nextViewOfLogAgreement();
  }
  rightButton_->show();
  // Setting the text leaves the enabled state alone, so a Next button disabled by the agreement
  // screen stays disabled here.
  rightButton_->setText(gui::mnemonicText(gui::localizedString("BTN_CANCEL")));
  rightMostButton_->show();
  rightMostButton_->setText(gui::mnemonicText(gui::localizedString("BTN_NEXT")));
}

// Shared by a start without the agreement and by Next on the agreement screen. In the second case
// the answer must already have been written, because this method reads it back to decide on
// tracking before it shows the first screen.
void LumoraOSXAppDelegate::nextViewOfLogAgreement() {
  VTLogController::sharedController().setIsTrackingAllowed(
      VTLogAgreement::logAgrement(VTLMOSXCD::getVenderName(), "LumoraMac"));
  perform(flow_.firstScreen());
}

// Carries out a step's flags before its kind. With runInstaller the cover goes up at once but the
// package starts half a second later, so the screen change or check named by the kind begins
// first, behind the cover.
void LumoraOSXAppDelegate::perform(const FlowStep& step) {
  if (step.runInstaller) beginInstallDevice();
  if (step.switchDeviceLogOn) services_.sendZEBServerSetting(flow_.device(), true);
  if (step.openThankYouPage) {
    // The pointer refers to the device held by flow_, or is null when none was chosen. An address
    // that could not be formed opens nothing.
    openURL(services_.thankYouPageURL(flow_.catalog(), flow_.urlSettings(),
                                      flow_.device() ? &*flow_.device() : nullptr));
  }
  switch (step.kind) {
    case FlowStep::Kind::ShowScreen:
      showScreen(step);
      return;
    case FlowStep::Kind::RunInstaller:
      beginInstallDevice();
      return;
    case FlowStep::Kind::DeviceLogCheck:
      checkDeviceLog();
      return;
    case FlowStep::Kind::AwaitFirmware:
      changeViewBySupportFirmUpdate();
      return;
    case FlowStep::Kind::Close:
      close();
      return;
  }
}

// Maps the step's screen name to the method that loads and prepares it. A name not listed does
// nothing; the agreement is absent because applicationDidFinishLaunching shows it directly.
void LumoraOSXAppDelegate::showScreen(const FlowStep& step) {
  const std::string& name = step.screen;
  if (name == kModelListView) {
    showModelListView();
  } else if (name == kConnectionTypeView) {
    showConnectionTypeView(step.interfaceCode);
  } else if (name == kChooseDeviceView) {
    showChooseDeviceView();
  } else if (name == kAppStoreView) {
    // Next is disabled before the screen is prepared, because showAppStoreView enables it again
    // when the application is already installed. In the reverse order that would be undone.
    setButtonDisable();
    showAppStoreView();
  } else if (name == kZEBLogSettingView) {
    showZEBLogSettingView();
  } else if (name == kFirmUpdateView) {
    showFirmUpdateView();
  } else if (name == kSetupCompleteView) {
    setSetupCompleteViewButton();
    showSetupCompleteView();
  }
}

// Reads the machine's service state if it has one, then lets flow_ choose what follows. The
// history check is placed according to the next step: the firmware wait begins after the check has
// ended, while any other step is performed at once and the check runs behind it.
void LumoraOSXAppDelegate::checkDeviceLog() {
  auto decide = [this] {
    FlowStep next = flow_.appStoreDeviceLog(zebDeviceInitStatus());
    if (!flow_.deviceLogSupported()) {
      perform(next);
    } else if (next.kind == FlowStep::Kind::AwaitFirmware) {
      // After the installer's start and the history check.
      checkOperationHistory([this, next] { perform(next); });
    } else {
      perform(next);
      checkOperationHistory(nullptr);
    }
  };
  // Without a supported machine there is nothing to read, and the decision is made directly
  // without a busy wait.
  if (!flow_.deviceLogSupported()) {
    decide();
    return;
  }
  // The work holds its own copies of the function and the device, so it touches no member of the
  // navigator; decide, which does, is the completion callback.
  busy_->run([read = services_.getZEBViewDeviceInitStatus, device = *flow_.device()] { read(device); },
             decide);
}

// Needs a chosen device and a service state already read by checkDeviceLog, because
// zebDeviceInitStatus() returns the stored value. The optional callback runs after the check,
// whether or not the setting had to be sent.
void LumoraOSXAppDelegate::checkOperationHistory(std::function<void()> then) {
  busy_->run(
      [get = services_.getZEBOpeHistorySetting, send = services_.sendZEBServerSetting,
       device = *flow_.device()] {
        bool connectionError = false;
        int history = get(device, connectionError);
        if (AssistantFlow::switchHistoryOn(history, connectionError, zebDeviceInitStatus()))
          send(device, true);
      },
      std::move(then));
}

// mainView_ also has its layout among its children, so the cast picks out the screen. Null means
// that no screen is in place, and callers have to allow for it.
Screen* LumoraOSXAppDelegate::currentScreen() const {
  for (QObject* child : mainView_->children()) {
    if (auto* screen = dynamic_cast<Screen*>(child)) return screen;
  }
  return nullptr;
}

// Ownership passes to the caller, who must give the screen a parent. Null from the factory is
// handed on unchanged.
Screen* LumoraOSXAppDelegate::loadView(const std::string& name) {
  return loadScreen(name).release();
}

// Swaps the screen inside mainView_. A given view is used as it is; otherwise the named one is
// loaded, and if that fails the area stays empty.
void LumoraOSXAppDelegate::replaceMainView(const std::string& name, Screen* view) {
  for (QObject* child : mainView_->children()) {
    auto* screen = dynamic_cast<Screen*>(child);
    if (!screen) continue;
    screen->hide();
    // Taking the parent away removes the old screen from the children immediately, although
    // deleteLater destroys it only once control is back in the event loop. currentScreen() can
    // therefore find the new screen right after this method returns.
    screen->setParent(nullptr);
    // The device screen lives on for later searches; the others go.
    if (screen != mChooseDeviceViewController.data()) screen->deleteLater();
  }
  if (!view) view = loadView(name);
  if (!view) return;
  view->setParent(mainView_);
  mainView_->layout()->addWidget(view);
  view->show();
}

void LumoraOSXAppDelegate::showModelListView() {
  replaceMainView(kModelListView);
}

// When the medium needs the check box, Next starts disabled and comes back through the screen's
// enable notification.
void LumoraOSXAppDelegate::showLogAgreementView() {
  VTLogAgreement::instLogAgreementlPlistURL(VTLMOSXCD::getVenderName());
  replaceMainView(kLogAgreementView);
  auto* view = screenAs<LogAgreementView>(currentScreen(), kLogAgreementView);
  if (!view) return;
  view->showAgreeCheckBoxAsModelType(flow_.agreementNeedsCheckBox());
  if (flow_.agreementNeedsCheckBox()) setButtonDisable();
}

// The screen receives the interface code the models share. For example, USB alone is group 1 with
// kind 6, so 6 x 1 + 6 gives 12.
void LumoraOSXAppDelegate::showConnectionTypeView(int interfaceCode) {
  replaceMainView(kConnectionTypeView);
  if (auto* view = screenAs<ConnectionTypeView>(currentScreen(), kConnectionTypeView)) {
    view->setConnectionType(interfaceCode);
  }
}

// Starts a search in one of two ways. If the device screen is already showing, as after the wizard
// asks for another search, it is kept and browsing restarts with the repeat cycle time; otherwise
// a fresh screen is made for the models flow_ names.
void LumoraOSXAppDelegate::showChooseDeviceView() {
  Screen* shown = currentScreen();
  // The first test matters because both pointers may be null, and null would otherwise count as
  // the same screen.
  if (shown && shown == mChooseDeviceViewController.data()) {
    mChooseDeviceViewController->startBrowsing();
    showProgress(mChooseDeviceViewController, flow_.searchCycleSeconds(true));
    return;
  }
  auto* view = static_cast<ChooseDeviceView*>(loadView(kChooseDeviceView));
  if (!view) return;
  // The previous device screen is deleted only after its replacement has loaded, so a failed load
  // leaves the old one intact. The model list is then set before browsing starts, so the search
  // begins with the models it is to look for.
  delete mChooseDeviceViewController.data();
  mChooseDeviceViewController = view;
  replaceMainView(kChooseDeviceView, view);
  view->setSearchModelList(flow_.searchModels());
  view->startBrowsing();
  showProgress(view, flow_.searchCycleSeconds(false));
}

// Waits for machines on a background thread while the GUI keeps running. Both buttons are disabled
// and the window cannot close until searchEnded. The wait checks the list after each of at most 10
// cycles: with 3 seconds a cycle, a machine listed after 4 seconds is noticed at 6, and an empty
// search takes 30 before the final checks.
void LumoraOSXAppDelegate::showProgress(ChooseDeviceView* view, int seconds) {
  QPointer<ChooseDeviceView> d(view);
  d->progressON(true);
  setAllButtonDisable();
  d->deviceListPopupButtonEnable(false);
  canWindowClose_ = false;
  searchWaiting_ = true;
  // The background work holds a weak token instead of the navigator, and looks at it and at the
  // view on the main thread, where both are destroyed.
  std::weak_ptr<LumoraOSXAppDelegate*> alive = guard_.token();
  dispatchBackground([alive, d, seconds, end = guard_.guard([d](LumoraOSXAppDelegate& nav) {
                        if (d) nav.searchEnded(d);
                      })] {
    // The count is read on the main thread, where the rows change.
    auto listed = [&] {
      int count = 0;
      // The call is synchronous, so the local count can be captured by reference. If the navigator
      // or the view has gone, it stays 0.
      dispatchMainSync([&] {
        if (alive.lock() && d) count = d->deviceArrayControllerCnt();
      });
      return count;
    };
    for (int cycle = 0; cycle < 10; ++cycle) {
      clock().sleepFor(std::chrono::seconds(seconds));
      if (listed() > 0) break;
    }
    // Machines announced during the wait may still be checked: the search is over when they
    // are listed or refused.
    std::function<void()> checksDone;
    // The waiter is obtained on the main thread but run on this one, so waiting for the checks
    // does not block the GUI.
    dispatchMainSync([&] {
      if (alive.lock() && d) checksDone = d->checksSettledWaiter();
    });
    if (checksDone) checksDone();
    // The guarded end does nothing if the navigator has gone, and its own test covers a view that
    // has.
    dispatchMainSync(end);
  });
}

// Undoes what showProgress switched off, except for Next: this method enables it only when nothing
// was found, and otherwise it waits for the enable notification. The listed count is read again
// here, because late checks may have added machines since the last cycle.
void LumoraOSXAppDelegate::searchEnded(ChooseDeviceView* d) {
  d->stopBrowsing();
  d->progressON(false);
  rightButton_->setEnabled(true);
  d->deviceListPopupButtonEnable(true);
  canWindowClose_ = true;
  SearchEnd end = flow_.searchEnded(d->deviceArrayControllerCnt());
  if (end.moveToFront) {
    RunLoop::main().postAfter(milliseconds(100),
                              guard_.guard([](LumoraOSXAppDelegate& nav) { nav.moveAppToFront(); }));
  }
  if (end.launchWizard) launchSkyloomAutomatically();
  if (end.showNotFound) {
    showListAlertSheet();
    setButtonEnable();
  }
  searchWaiting_ = false;
}

// Refresh on the device screen starts the same wait with the time carried by the notification. It
// is ignored when no device screen exists or while the wizard is running, since the wizard's end
// decides about searching again.
void LumoraOSXAppDelegate::showProgressAtChooseDeviceViewByRefresh(const Dict& userInfo) {
  if (!mChooseDeviceViewController || skyloomRunning_) return;
  showProgress(mChooseDeviceViewController,
               static_cast<int>(userInfo.integer(kNotificationWaitTime)));
}

// An alert with more than one button offers the web page as its second. The answer arrives later,
// so the action is guarded against a navigator that has gone by then.
void LumoraOSXAppDelegate::showListAlertSheet() {
  gui::Alert alert = flow_.listAlert();
  bool withWeb = alert.buttons.size() > 1;
  services_.beginSheet(alert, [guarded = guard_.guard([](LumoraOSXAppDelegate& nav) {
                                 nav.openURL(nav.FAQ_URL());
                               }),
                               withWeb](int result) {
    if (withWeb && result == gui::kAlertSecondButtonReturn) guarded();
  });
}

std::optional<std::string> LumoraOSXAppDelegate::FAQ_URL() const {
  platform::Locale locale = platform::system().locale();
  return flow_.faqURL(locale.language, locale.country);
}

// An absent address means that none could be formed, and nothing opens.
void LumoraOSXAppDelegate::openURL(const std::optional<std::string>& url) {
  if (url) platform::system().openURL(*url);
}

void LumoraOSXAppDelegate::sendLog(const std::string& key, const std::string& value) {
  VTLogController::sharedController().updateOmbraDictForKey(key, value);
}

// The cover goes up first and the wizard starts half a second later, which gives the event loop
// time to paint the cover.
void LumoraOSXAppDelegate::launchSkyloomAutomatically() {
  cover(gui::localizedString("INST_TXT_WIZARD_OPEN", "The wireless setup wizard is open"));
  RunLoop::main().postAfter(milliseconds(500), guard_.guard([](LumoraOSXAppDelegate& nav) {
    nav.performLaunchSkyloom("auto");
  }));
  sendLog("Installer.LumoraMac.LaunchWLAN", "Auto");
}

// Same path as the automatic start; what differs in effect is the value given to the log.
void LumoraOSXAppDelegate::launchSkyloomManually() {
  cover(gui::localizedString("INST_TXT_WIZARD_OPEN", "The wireless setup wizard is open"));
  RunLoop::main().postAfter(milliseconds(500), guard_.guard([](LumoraOSXAppDelegate& nav) {
    nav.performLaunchSkyloom("");
  }));
  sendLog("Installer.LumoraMac.LaunchWLAN", "Manual");
}

// Finds the wizard's program inside its bundle folder. Without CFBundleExecutable the folder's own
// name is used, so a folder /medium/Skyloom leads to /medium/Skyloom/Skyloom. A missing folder, a
// missing file or a directory in the program's place gives none.
std::optional<std::pair<std::string, std::vector<std::string>>>
LumoraOSXAppDelegate::skyloomCommand() const {
  Bundle wizard(mVTInstallerInfo.SkyloomURL());
  if (!isDirectory(wizard.path())) return std::nullopt;
  std::string executable =
      wizard.infoDictionary().text("CFBundleExecutable", pathLastComponent(wizard.path()));
  std::string program = pathAppendComponent(wizard.path(), executable);
  if (!fileExists(program) || isDirectory(program)) return std::nullopt;
  return std::make_pair(program, std::vector<std::string>{"-installer"});
}

// A wizard that is not on the medium and one that fails to start are handled alike, through an
// empty pid.
void LumoraOSXAppDelegate::performLaunchSkyloom(const std::string& userInfo) {
  (void)userInfo;  // "auto" for the automatic start; the run is the same
  auto command = skyloomCommand();
  std::optional<pid_t> pid = command ? startProcess(command->first, command->second) : std::nullopt;
  if (!pid) {
    // No wizard to run: back to the screen, and the user may go on without a device.
    logLine("the wireless setup wizard cannot be started");
    uncover();
    moveAppToFront();
    showListAlertSheet();
    setButtonEnable();
    return;
  }
  // Holds off refresh searches until afterSkyloom clears it.
  skyloomRunning_ = true;
  // The window accepts nothing while the wizard runs, and comes back when it ends.
  window_.setEnabled(false);
  canWindowClose_ = false;
  // The blocking wait for the child has its own thread, so the GUI goes on painting. The result
  // returns to the main thread, where the weak token shows whether the navigator still exists. A
  // child ended by a signal has no exit status of its own and is reported as -1.
  std::thread([guard = guard_.token(), child = *pid] {
    ProcessResult result = waitProcess(child);
    int status = result.exitedNormally() ? result.exitStatus : -1;
    dispatchMain([guard, status] {
      if (auto s = guard.lock()) (*s)->afterSkyloom(status);
    });
  }).detach();
}

// The window is made usable again before the status is acted on. The order matters for a new
// search, because showProgress disables the buttons and closing again, and restoring afterwards
// would undo that.
void LumoraOSXAppDelegate::afterSkyloom(int status) {
  skyloomRunning_ = false;
  uncover();
  window_.setEnabled(true);
  canWindowClose_ = true;
  moveAppToFront();
  switch (flow_.wizardExited(status)) {
    case WizardExit::StayOnScreen:
      return;
    case WizardExit::EndProgram:
      services_.terminate(0);
      return;
    case WizardExit::SearchAgain:
      showChooseDeviceView();
      return;
  }
}

// Handles Next, which is also Close on the last screen. Each branch reads what the user chose from
// the screen before perform runs, because perform may replace that screen.
void LumoraOSXAppDelegate::rightMostButtonClicked() {
  Screen* s = currentScreen();
  VTLogController& logger = VTLogController::sharedController();
  // The screen's log entry is made while it is still in place. The agreement is left out, as
  // consent is what is being decided there.
  if (logger.isTrackingAllowed() && s && s->layoutName() != kLogAgreementView) {
    logger.setupWithAppNameKey(bundleName(), s);
    s->sendLog();
  }
  if (auto* list = screenAs<ModelListView>(s, kModelListView)) {
    perform(flow_.leaveModelList(list->choosedModelName()));
  } else if (auto* types = screenAs<ConnectionTypeView>(s, kConnectionTypeView)) {
    perform(flow_.leaveConnectionType(types->chooseDeviceType()));
  } else if (auto* devices = screenAs<ChooseDeviceView>(s, kChooseDeviceView)) {
    // Stays empty when no row is chosen or the row carries no device record; flow_ then goes on
    // without a machine.
    std::optional<Dict> record;
    if (std::optional<Dict> row = devices->choosedDevice()) {
      if (const Dict* vtDevice = row->dict(DeviceList::kRowVTDevice)) record = *vtDevice;
    }
    perform(flow_.leaveChooseDevice(record));
    // Comes after leaveChooseDevice, which gives flow_ the machine the menu item depends on.
    updateDeviceLogMenuItem();
  } else if (auto* agreement = screenAs<LogAgreementView>(s, kLogAgreementView)) {
    // The answer is written first, because nextViewOfLogAgreement reads it back.
    agreement->instLogAgreementPlist();
    nextViewOfLogAgreement();
    // The usage box cleared: what an earlier run kept goes.
    VTLogController::sharedController().discardWithoutConsent();
  } else {
    perform(flow_.leave(s ? s->layoutName() : std::string()));
  }
}

void LumoraOSXAppDelegate::okButtonClicked() {
  zebWindow_.close();
}

// Next may be enabled here if the application is already installed. The firmware query starts now,
// while the user is on this screen, so that its answer may be ready when the flow comes to need
// it.
void LumoraOSXAppDelegate::showAppStoreView() {
  replaceMainView(kAppStoreView);
  if (auto* view = screenAs<AppStoreView>(currentScreen(), kAppStoreView))
    view->setURL(flow_.appStoreURL());
  std::string bundleID = flow_.appStoreBundleID();
  if (!bundleID.empty() && platform::system().isApplicationInstalled(bundleID)) setButtonEnable();
  if (flow_.device() && flow_.catalog().boolean(kCatalogSupportFirmUpdateTool)) {
    // The work holds the shared state itself, which stays valid even if the navigator goes first.
    // The query runs outside the lock, and the mutex is taken just to store the answer, so readers
    // are not held up by a slow query.
    dispatchBackground(
        [state = firmUpdateURL_, device = *flow_.device(), query = services_.shouldFirmUpdate] {
          std::optional<FirmwareOffer> offer = query(device);
          std::lock_guard<std::mutex> g(state->mutex);
          state->offer = std::move(offer);
        });
  }
}

// Returns a copy made under the lock, since the background query may store its answer at any
// moment.
std::optional<FirmwareOffer> LumoraOSXAppDelegate::firmwareOffer() const {
  std::lock_guard<std::mutex> g(firmUpdateURL_->mutex);
  return firmUpdateURL_->offer;
}

// Keeps three cases apart for flow_: no offer at all, an offer with an empty address, and an offer
// with an address.
std::optional<std::string> LumoraOSXAppDelegate::firmUpdateURL() const {
  std::optional<FirmwareOffer> offer = firmwareOffer();
  if (!offer) return std::nullopt;
  return offer->toolURL;
}

// Waits up to 5 times 1 second while the offer has an empty address. A missing offer or a filled
// address ends the wait at the next check. The completion callback reads the state afresh, so an
// answer that arrives during the last second still counts.
void LumoraOSXAppDelegate::changeViewBySupportFirmUpdate() {
  busy_->run(
      [state = firmUpdateURL_] {
        for (int cycle = 0; cycle < AssistantFlow::kFirmwareWaits; ++cycle) {
          {
            // The lock is released before the sleep; held through it, it would keep the query from
            // storing its answer.
            std::lock_guard<std::mutex> g(state->mutex);
            if (!state->offer || !state->offer->toolURL.empty()) return;
          }
          clock().sleepFor(seconds(1));
        }
      },
      [this] { perform(flow_.afterFirmwareAnswer(firmUpdateURL())); });
}

void LumoraOSXAppDelegate::showZEBLogSettingView() {
  replaceMainView(kZEBLogSettingView);
  if (auto* view = screenAs<ZEBLogSettingView>(currentScreen(), kZEBLogSettingView))
    view->setDeviceInfo(flow_.device());
}

void LumoraOSXAppDelegate::showFirmUpdateView() {
  replaceMainView(kFirmUpdateView);
  if (auto* view = screenAs<FirmUpdateView>(currentScreen(), kFirmUpdateView)) {
    // Without an offer the screen gets an empty one, so it has a value to work with in either
    // case.
    view->setFirmwareOffer(firmwareOffer().value_or(FirmwareOffer()));
  }
}

void LumoraOSXAppDelegate::showSetupCompleteView() {
  replaceMainView(kSetupCompleteView);
  if (auto* view = screenAs<SetupCompleteView>(currentScreen(), kSetupCompleteView)) {
    view->setURL(services_.onlineRegistrationLink(flow_.catalog(), flow_.urlSettings(),
                                                  flow_.device() ? &*flow_.device() : nullptr));
    view->hiddleMobileAppSetup(flow_.completionHidesMobileSetup());
    // The queue may not be set up yet when this screen loads behind the cover.
    // performInstallDevice then hands over the result as soon as it has one.
    view->setPrintQueue(printQueue_);
  }
}

void LumoraOSXAppDelegate::showMobileSetupView() {
  mobileDownloadWindow_.show();
  mobileDownloadWindow_.raise();
  mobileDownloadWindow_.activateWindow();
  // Contents of an earlier opening are removed, so each opening starts with a new screen. The cast
  // passes over the layout, which is a child too and must remain for the new view.
  for (QObject* child : mobileDownloadView_->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) widget->deleteLater();
  }
  if (Screen* view = loadView(kMobileSetupView)) {
    view->setParent(mobileDownloadView_);
    mobileDownloadView_->layout()->addWidget(view);
    view->show();
  }
  gui::centreOver(&mobileDownloadWindow_, &window_);
}

void LumoraOSXAppDelegate::closeMobileSetupView() {
  mobileDownloadWindow_.close();
}

// Opens the device-log screen in its own window, apart from the wizard's current screen. Opening
// it also sends the setting that switches the service on for the chosen machine.
void LumoraOSXAppDelegate::showPrinterMenu() {
  gui::centreOver(&zebWindow_, &window_);
  zebWindow_.show();
  okButton_->show();
  okButton_->setText(gui::localizedQString("BTN_OK"));
  showMenuZEBLogSettingView();
  services_.sendZEBServerSetting(flow_.device(), true);
}

void LumoraOSXAppDelegate::showMenuZEBLogSettingView() {
  for (QObject* child : zebView_->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) widget->deleteLater();
  }
  // The cast relies on the factory making a ZEBLogSettingView for this name. This one is separate
  // from the screen that the wizard shows in mainView_.
  if (auto* view = static_cast<ZEBLogSettingView*>(loadView(kZEBLogSettingView))) {
    view->setParent(zebView_);
    zebView_->layout()->addWidget(view);
    view->show();
    view->setDeviceInfo(flow_.device());
  }
}

void LumoraOSXAppDelegate::setButtonEnable() {
  rightMostButton_->setEnabled(true);
}
void LumoraOSXAppDelegate::setButtonDisable() {
  rightMostButton_->setEnabled(false);
}

// Used while a search runs. searchEnded gives back the right button itself, while Next returns by
// its own rules.
void LumoraOSXAppDelegate::setAllButtonDisable() {
  rightMostButton_->setEnabled(false);
  rightButton_->setEnabled(false);
}

// The last screen has nothing to cancel. The rightmost button becomes Close but keeps its handler,
// so the flow still decides how the program ends.
void LumoraOSXAppDelegate::setSetupCompleteViewButton() {
  rightButton_->hide();
  rightMostButton_->show();
  rightMostButton_->setEnabled(true);
  rightMostButton_->setText(gui::mnemonicText(gui::localizedString("BTN_CLOSE", "Close")));
}

// Returns at once with the cover showing; the package starts half a second later, once the cover
// could be painted.
void LumoraOSXAppDelegate::beginInstallDevice() {
  cover(gui::localizedString("INST_TXT_INSTALLING", "Installing the driver package\u2026"));
  RunLoop::main().postAfter(milliseconds(500), guard_.guard([](LumoraOSXAppDelegate& nav) {
    nav.performInstallDevice();
  }));
}

void LumoraOSXAppDelegate::performInstallDevice() {
  // After the App Store step's waits, as when they held the GUI thread.
  busy_->whenIdle([this] {
    // Worked out when the install begins, on the GUI thread, so the background work gets finished
    // values and does not read flow_.
    std::optional<Dict> model = flow_.printQueueModel();
    // Carries the result from the work to the completion callback. It stays empty when no queue
    // was set up, and printQueue_ then keeps its value.
    auto queue = std::make_shared<std::optional<platform::PrintQueueSetupResult>>();
    busy_->run(
        [launch = services_.launchPackage, setUp = services_.setUpPrintQueue,
         device = flow_.device(), model, queue] {
          // The package comes first, because the print queue is set up with the driver it
          // installs. The queue also needs both a chosen machine and its model information.
          launch();
          if (model && device) *queue = setUp(*device, *model);
        },
        [this, queue] {
          if (*queue) {
            printQueue_ = *queue;
            // The completion screen may already be the one the window comes back with.
            if (auto* view = screenAs<SetupCompleteView>(currentScreen(), kSetupCompleteView))
              view->setPrintQueue(printQueue_);
          }
          // The screen comes back whether or not a queue was set up.
          uncover();
          moveAppToFront();
        },
        qtext(gui::localizedString("INST_TXT_INSTALLING", "Installing the driver package\u2026")));
  });
}

// Hides the current screen without removing it, so currentScreen() still finds it and steps may
// even replace it behind the text. uncover() must follow for the user to see it again.
void LumoraOSXAppDelegate::cover(const std::string& message) {
  coverPage_->setText(qtext(message));
  // The text takes the screen's place at its size: the window neither shrinks nor jumps.
  coverPage_->setMinimumSize(mainView_->size());
  mainView_->hide();
  coverPage_->show();
}

void LumoraOSXAppDelegate::uncover() {
  coverPage_->hide();
  mainView_->show();
}

void LumoraOSXAppDelegate::showAbout() {
  const Dict& info = Bundle::main().infoDictionary();
  // The placeholders are filled in order: first the version, then the location. The short version
  // is preferred, and CFBundleVersion stands in when it is absent.
  QString body = qtext(fillPlaceholders(
      gui::localizedString("APP_ABOUT_TEXT", "Version %@\nRunning from %@"),
      {info.text("CFBundleShortVersionString", info.text("CFBundleVersion")),
       VTLMOSXCD::convertRelativePathToFullPath("")}));
  QMessageBox::about(&window_, qtext(gui::localizedString("APP_MENU_ABOUT", "About")), qtext(bundleName()) + "\n" + body);
}

void LumoraOSXAppDelegate::moveAppToFront() {
  gui::activateApplication(&window_);
}

// The usage data is handed over and uploaded before terminate, which ends the event loop.
void LumoraOSXAppDelegate::close() {
  VTLogController& logger = VTLogController::sharedController();
  logger.sendOmbraEventWithDictionary(logger.OmbraSettingDictionary());
  logger.forceUploadOmbra();
  services_.terminate(0);
}

// Gives the main window its Enter key and its rule for closing. Returning true stops an event
// here; other events take their normal course.
bool LumoraOSXAppDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::KeyPress) {
    // Enter that no control took (a list, a check box, a field) presses Next when it can; a
    // focused push button is pressed itself, as Space would.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      // A focused button counts when it belongs to the main window; otherwise Enter means Next.
      // The key is consumed even if the target is hidden or disabled, so nothing else reacts to
      // it.
      QPushButton* target = focused && focused->window() == &window_ ? focused : rightMostButton_;
      if (target->isVisible() && target->isEnabled()) target->click();
      return true;
    }
  }
  if (watched == &window_ && event->type() == QEvent::Close) {
    // False while a search or the wizard runs. Ignoring the event tells Qt to keep the window
    // open, and returning true keeps the window's own handler from accepting it after all.
    if (!canWindowClose_) {
      event->ignore();
      return true;
    }
    // The program ends with its main window, whatever other window is open.
    if (window_.isVisible()) services_.terminate(0);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vt
