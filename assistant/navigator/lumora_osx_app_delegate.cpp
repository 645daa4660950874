#include "assistant/navigator/lumora_osx_app_delegate.h"

#include <unistd.h>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/catalog/vt_lmosx_model.h"
#include "assistant/install/os_support_check.h"
#include "assistant/install/package_launcher.h"
#include "assistant/logging/log_agreement.h"
#include "assistant/logging/log_controller.h"
#include "assistant/logging/registration_address.h"
#include "assistant/navigator/interface_code.h"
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
#include "foundation/process.h"
#include "foundation/run_loop.h"
#include "foundation/string_table.h"
#include "gui/application.h"
#include "gui/texts.h"
#include "platform/system.h"

namespace vt {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;


QString qtext(const std::string& s) {
  return QString::fromStdString(s);
}

std::string bundleName() {
  return Bundle::main().infoDictionary().text("CFBundleName");
}

std::vector<std::string> containedModels(const Dict& catalog) {
  std::vector<std::string> models;
  if (const Array* list = catalog.array(kCatalogContainedModels)) {
    for (const Value& v : *list) {
      if (const std::string* name = v.asText()) models.push_back(*name);
    }
  }
  return models;
}

// "%@" placeholders filled in order.
std::string formatObjects(std::string format, const std::vector<std::string>& arguments) {
  std::size_t from = 0;
  for (const std::string& argument : arguments) {
    std::size_t at = format.find("%@", from);
    if (at == std::string::npos) break;
    format.replace(at, 2, argument);
    from = at + argument.size();
  }
  return format;
}

std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

template <typename T>
T* screenAs(Screen* screen, const char* name) {
  return screen && screen->layoutName() == name ? static_cast<T*>(screen) : nullptr;
}

}  // namespace

LumoraOSXAppDelegate::Services LumoraOSXAppDelegate::defaultServices() {
  Services s;
  s.shouldFirmUpdate = [](const Dict& device) { return FirmUpdateView::shouldFirmUpdate(device); };
  s.getZEBViewDeviceInitStatus = [](const Dict& device) { ZEBLogSettingView::getZEBViewDeviceInitStatus(device); };
  s.getZEBOpeHistorySetting = [](const Dict& device, bool& connectionError) {
    return VTDeviceSetting::getZEBOpeHistorySetting(&device, connectionError);
  };
  s.sendZEBServerSetting = [](const std::optional<Dict>& device, bool on) {
    VTDeviceSetting::sendZEBServerSetting(device ? &*device : nullptr, on);
  };
  s.onlineRegistrationLink = getOnlineRegistrationLink;
  // An address that is no valid URL opens nothing.
  s.thankYouPageURL = [](const Dict& catalog, const Dict& urlSettings, const Dict* device) {
    return urlFromText(getThankYouPageURL(catalog, urlSettings, device));
  };
  s.launchPackage = [] { PackageLauncher(VTInstallerInfo()).launchPackage(); };
  s.runModal = [](const gui::Alert& alert) { return gui::runModal(alert); };
  s.terminate = [](int status) { QCoreApplication::exit(status); };
  return s;
}

LumoraOSXAppDelegate::LumoraOSXAppDelegate(Services services)
    : services_(std::move(services)), self_(std::make_shared<LumoraOSXAppDelegate*>(this)) {
  if (!services_.beginSheet) {
    services_.beginSheet = [this](const gui::Alert& alert, std::function<void(int)> done) {
      gui::beginSheet(alert, &window_, std::move(done));
    };
  }
  mVTCD = VTLMOSXCD::initWithCDInfo();
  setCurrentConnectionType(VTConnectionTypeUSB);
  urlSettings_ = readURLSettings();
  VTLogController::sharedController().setUrlSettings(urlSettings_);
  buildWindows();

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

LumoraOSXAppDelegate::~LumoraOSXAppDelegate() {
  NotificationCenter::defaultCenter().removeObserver(this);
  self_.reset();
  delete mChooseDeviceViewController.data();
}

void LumoraOSXAppDelegate::buildWindows() {
  auto* content = new QWidget(&window_);
  auto* column = new QVBoxLayout(content);
  mainView_ = new QWidget(content);
  mainView_->setObjectName("mainView");
  mainView_->setMinimumSize(560, 360);
  new QVBoxLayout(mainView_);
  mainView_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(mainView_, 1);
  auto* buttons = new QHBoxLayout();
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

  auto* mobileColumn = new QVBoxLayout(&mobileDownloadWindow_);
  mobileDownloadView_ = new QWidget(&mobileDownloadWindow_);
  new QVBoxLayout(mobileDownloadView_);
  mobileColumn->addWidget(mobileDownloadView_);

  buildMenus();
}

void LumoraOSXAppDelegate::buildMenus() {
  QMenu* app = window_.menuBar()->addMenu("LumoraOSX");
  QAction* about = app->addAction("About");
  QObject::connect(about, &QAction::triggered, this, [] { QApplication::aboutQt(); });
  QObject::connect(app->addAction("Hide"), &QAction::triggered, this,
                   [] { gui::hideApplication(); });
  app->addAction("Hide Others");
  QObject::connect(app->addAction("Show All"), &QAction::triggered, this,
                   [] { gui::unhideApplication(); });
  app->addSeparator();
  QObject::connect(app->addAction("Quit"), &QAction::triggered, this,
                   [this] { services_.terminate(0); });
  printerMenu_ = window_.menuBar()->addMenu("Printer");
  printerMenuItem_ = printerMenu_->menuAction();
  zebMenuItem_ = printerMenu_->addAction("Product Research Program");
  zebMenuItem_->setEnabled(false);
}

std::string LumoraOSXAppDelegate::text(const char* key, const char* fallback) const {
  return gui::localizedString(key, fallback);
}

void LumoraOSXAppDelegate::awakeFromNib() {
  window_.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // No resize indicator: the window has no status bar, whose size grip it would be.
  canWindowClose_ = true;
  windowTitle_ = bundleName();
  if (VTTestControllerClient::isTesting())
    windowTitle_ = formatObjects("%@ [Test Mode]", {windowTitle_});
  window_.setWindowTitle(qtext(windowTitle_));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    window_.adjustSize();
    window_.move(screen->availableGeometry().center() - window_.rect().center());
  }

  for (QAction* menu : window_.menuBar()->actions()) {
    if (menu->text() != "LumoraOSX" || !menu->menu()) continue;
    const std::pair<const char*, const char*> titles[] = {{"About", "APP_MENU_ABOUT"},
                                                          {"Hide", "APP_MENU_HIDE"},
                                                          {"Hide Others", "APP_MENU_HIDEOHTERS"},
                                                          {"Show All", "APP_MENU_SHOWALL"},
                                                          {"Quit", "APP_MENU_QUIT"}};
    for (QAction* item : menu->menu()->actions()) {
      for (const auto& [english, key] : titles) {
        if (item->text() == english) item->setText(qtext(text(key, english)));
      }
    }
  }
  if (mVTCD.text(kCatalogModelType) == kModelTypeLabelPrinter) {
    printerMenuItem_->setVisible(false);
  } else {
    printerMenu_->setTitle(qtext(text("APP_MENU_SETTING", "Settings")));
    zebMenuItem_->setText(qtext(text("ZEB_LOG_TITLE", "Product Research Program")));
    QObject::disconnect(zebMenuItem_, nullptr, this, nullptr);
    QObject::connect(zebMenuItem_, &QAction::triggered, this, [this] { showPrinterMenu(); });
    if (mVTModelInfo && getDeviceZEBSupportAsDeviceInfo()) {
      services_.getZEBViewDeviceInitStatus(*device_);
      zebMenuItem_->setEnabled(zebDeviceInitStatus() != -1);
    }
  }
}

bool LumoraOSXAppDelegate::applicationWillFinishLaunching() {
  OSSupportCheck check(mVTInstallerInfo);
  int result = check.installationCheck();
  if (result != 0) {
    window_.close();
    StringTable texts =
        StringTable::load(Bundle::main().resourcesPath(), platform::system().preferredLanguages());
    if (std::optional<SystemNotSpecifiedAlert> alert =
            check.systemNotSpecifiedAlert(result, texts)) {
      services_.runModal(gui::Alert{gui::Alert::Style::Critical,
                                    alert->messageText,
                                    alert->informativeText,
                                    {alert->buttonTitle}});
    }
    services_.terminate(0);
    return false;
  }
  std::string info = PackageLauncher::InstallPKGInfoURL();
  if (!info.empty() && fileExists(info)) unlink(info.c_str());
  return true;
}

void LumoraOSXAppDelegate::applicationDidFinishLaunching() {
  std::optional<std::string> brand;
  if (const Value* v = urlSettings_.find(kURLSettingBrandCompany); v && v->asText())
    brand = *v->asText();
  if (brand && VTLMOSXCD::getVenderName() == *brand) {
    showLogAgreementView();
    VTLogController& logger = VTLogController::sharedController();
    logger.setIsOmbraBaseURLDeployment(!VTTestControllerClient::isTesting());
    logger.setOmbraSettingDictionary(Dict());
    logger.setIsTrackingAllowed(false);
    moveAppToFront();
  } else {
    nextViewOfLogAgreement();
  }
  rightButton_->show();
  rightButton_->setText(qtext(text("BTN_CANCEL")));
  rightMostButton_->show();
  rightMostButton_->setText(qtext(text("BTN_NEXT")));
}

void LumoraOSXAppDelegate::nextViewOfLogAgreement() {
  VTLogController::sharedController().setIsTrackingAllowed(
      VTLogAgreement::logAgrement(VTLMOSXCD::getVenderName(), "LumoraMac"));
  std::vector<std::string> models = containedModels(mVTCD);
  mContainedModelCount = static_cast<int>(models.size());
  if (models.size() == 1) mChoosedModel = models.front();
  int code = checkIF(models);
  if (code == 0) {
    showModelListView();
  } else if (code == kInterfaceCodeUSBOnly) {
    showChooseDeviceView();
  } else {
    showConnectionTypeView(code);
  }
}

Screen* LumoraOSXAppDelegate::currentScreen() const {
  for (QObject* child : mainView_->children()) {
    if (auto* screen = dynamic_cast<Screen*>(child)) return screen;
  }
  return nullptr;
}

Screen* LumoraOSXAppDelegate::loadView(const std::string& name) {
  return loadScreen(name).release();
}

void LumoraOSXAppDelegate::replaceMainView(const std::string& name, Screen* view) {
  for (QObject* child : mainView_->children()) {
    auto* screen = dynamic_cast<Screen*>(child);
    if (!screen) continue;
    screen->hide();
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

void LumoraOSXAppDelegate::showLogAgreementView() {
  VTLogAgreement::instLogAgreementlPlistURL(VTLMOSXCD::getVenderName());
  replaceMainView(kLogAgreementView);
  auto* view = screenAs<LogAgreementView>(currentScreen(), kLogAgreementView);
  if (!view) return;
  if (mVTCD.text(kCatalogModelType) != kModelTypeScanner) {
    view->showAgreeCheckBoxAsModelType(true);
    setButtonDisable();
  } else {
    view->showAgreeCheckBoxAsModelType(false);
  }
}

void LumoraOSXAppDelegate::showConnectionTypeView(int interfaceCode) {
  replaceMainView(kConnectionTypeView);
  if (auto* view = screenAs<ConnectionTypeView>(currentScreen(), kConnectionTypeView)) {
    view->setConnectionType(interfaceCode);
  }
}

void LumoraOSXAppDelegate::showChooseDeviceView() {
  Screen* shown = currentScreen();
  if (shown && shown == mChooseDeviceViewController.data()) {
    mChooseDeviceViewController->startBrowsing();
    showProgress(mChooseDeviceViewController, 2);
    return;
  }
  auto* view = static_cast<ChooseDeviceView*>(loadView(kChooseDeviceView));
  if (!view) return;
  delete mChooseDeviceViewController.data();
  mChooseDeviceViewController = view;
  replaceMainView(kChooseDeviceView, view);
  view->setSearchModelList(mChoosedModel ? std::vector<std::string>{*mChoosedModel}
                                         : containedModels(mVTCD));
  view->startBrowsing();
  showProgress(view, currentConnectionType() == VTConnectionTypeWirelessLAN ? 1 : 2);
}

void LumoraOSXAppDelegate::showProgress(ChooseDeviceView* view, int seconds) {
  QPointer<ChooseDeviceView> d(view);
  d->progressON(true);
  setAllButtonDisable();
  d->deviceListPopupButtonEnable(false);
  canWindowClose_ = false;
  searchWaiting_ = true;
  std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
  dispatchBackground([weak, d, seconds] {
    // The count is read on the main thread, where the rows change.
    auto listed = [&] {
      int count = 0;
      dispatchMainSync([&] {
        if (weak.lock() && d) count = d->deviceArrayControllerCnt();
      });
      return count;
    };
    for (int cycle = 0; cycle < 10; ++cycle) {
      clock().sleepFor(std::chrono::seconds(seconds));
      if (listed() > 0) break;
    }
    dispatchMainSync([&] {
      std::shared_ptr<LumoraOSXAppDelegate*> self = weak.lock();
      if (!self || !d) return;
      LumoraOSXAppDelegate& nav = **self;
      d->stopBrowsing();
      d->progressON(false);
      nav.rightButton_->setEnabled(true);
      d->deviceListPopupButtonEnable(true);
      nav.canWindowClose_ = true;
      if (nav.mIsSkyloom || currentConnectionType() != VTConnectionTypeWirelessLAN) {
        RunLoop::main().postAfter(milliseconds(100), [weak] {
          if (auto s = weak.lock()) (*s)->moveAppToFront();
        });
      }
      if (d->deviceArrayControllerCnt() == 0) {
        if (isWirelessKind(currentConnectionType()) && !nav.mIsSkyloom) {
          nav.mIsSkyloom = true;
          nav.launchSkyloomAutomatically();
        } else {
          nav.showListAlertSheet();
          nav.setButtonEnable();
        }
      }
      nav.searchWaiting_ = false;
    });
  });
}

void LumoraOSXAppDelegate::showProgressAtChooseDeviceViewByRefresh(const Dict& userInfo) {
  if (!mChooseDeviceViewController) return;
  showProgress(mChooseDeviceViewController,
               static_cast<int>(userInfo.integer(kNotificationWaitTime)));
}

gui::Alert LumoraOSXAppDelegate::listAlert() const {
  bool usb = currentConnectionType() == VTConnectionTypeUSB;
  std::string body;
  if (!usb) {
    body = text("INST_TXT_ALERT_WIFI_DEVICENOTFOUND", "No device could be found over the network");
  } else {
    body =
        text("INST_TXT_ALERT_DEVICENOTFOUND_DESC1", "No device could be found over the network") +
        "\n" + text("INST_TXT_ALERT_DEVICENOTFOUND_DESC2", "Click \"WEB\" to check the details.") +
        "\n\n";
  }
  gui::Alert alert;
  alert.style = gui::Alert::Style::Informational;
  alert.message = text("INST_TXT_ALERT_DEVICENOTFOUND", "Device not found");
  alert.buttons.push_back(text("BTN_OK", "OK"));
  if (!mVTCD.text(kCatalogHWKSeriesCode).empty()) {
    if (!usb) {
      body += text("INST_TXT_ALERT_DEVICENOTFOUND_DESC3", "Click \"WEB\" to check the details.");
      alert.buttons.push_back(text("BTN_WEB", "WEB"));
    }
  }
  alert.informativeText =
      body + text("INST_TXT_ALERT_CONFIRM_DEVICENOTFOUND_WIFI", "Push the gear button");
  return alert;
}

void LumoraOSXAppDelegate::showListAlertSheet() {
  gui::Alert alert = listAlert();
  bool withWeb = alert.buttons.size() > 1;
  std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
  services_.beginSheet(alert, [weak, withWeb](int result) {
    auto self = weak.lock();
    if (self && withWeb && result == gui::kAlertSecondButtonReturn)
      (*self)->openURL((*self)->FAQ_URL());
  });
}

std::optional<std::string> LumoraOSXAppDelegate::FAQ_URL() const {
  const Value* format = urlSettings_.find(kURLSettingFAQ);
  if (!format || !format->asText()) return std::nullopt;
  platform::Locale locale = platform::system().locale();
  std::string url = formatObjects(*format->asText(), {mVTCD.text(kCatalogHWKSeriesCode),
                                                      locale.language, lowerCase(locale.country)});
  if (url.empty()) return std::nullopt;
  return url;
}

void LumoraOSXAppDelegate::openURL(const std::optional<std::string>& url) {
  if (url) platform::system().openURL(*url);
}

void LumoraOSXAppDelegate::sendLog(const std::string& key, const std::string& value) {
  VTLogController::sharedController().updateOmbraDictForKey(key, value);
}

void LumoraOSXAppDelegate::launchSkyloomAutomatically() {
  gui::hideApplication();
  std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
  RunLoop::main().postAfter(milliseconds(500), [weak] {
    if (auto s = weak.lock()) (*s)->performLaunchSkyloom("auto");
  });
  sendLog("Installer.LumoraMac.LaunchWLAN", "Auto");
}

void LumoraOSXAppDelegate::launchSkyloomManually() {
  gui::hideApplication();
  std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
  RunLoop::main().postAfter(milliseconds(500), [weak] {
    if (auto s = weak.lock()) (*s)->performLaunchSkyloom("");
  });
  sendLog("Installer.LumoraMac.LaunchWLAN", "Manual");
}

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

void LumoraOSXAppDelegate::performLaunchSkyloom(const std::string& userInfo) {
  (void)userInfo;  // "auto" for the automatic start; the run is the same
  auto command = skyloomCommand();
  std::optional<pid_t> pid = command ? startProcess(command->first, command->second) : std::nullopt;
  if (!pid) {
    // No wizard to run: back to the screen, and the user may go on without a device.
    logLine("the wireless setup wizard cannot be started");
    moveAppToFront();
    showListAlertSheet();
    setButtonEnable();
    return;
  }
  skyloomRunning_ = true;
  std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
  std::thread([weak, child = *pid] {
    ProcessResult result = waitProcess(child);
    int status = result.exitedNormally() ? result.exitStatus : -1;
    dispatchMain([weak, status] {
      if (auto s = weak.lock()) (*s)->afterSkyloom(status);
    });
  }).detach();
}

void LumoraOSXAppDelegate::afterSkyloom(int status) {
  skyloomRunning_ = false;
  moveAppToFront();
  if (status == 1) return;
  if (status == 2) {
    services_.terminate(0);
    return;
  }
  showChooseDeviceView();
}

void LumoraOSXAppDelegate::rightMostButtonClicked() {
  Screen* s = currentScreen();
  VTLogController& logger = VTLogController::sharedController();
  if (logger.isTrackingAllowed() && s && s->layoutName() != kLogAgreementView) {
    logger.setupWithAppNameKey(bundleName(), s);
    s->sendLog();
  }
  const std::string name = s ? s->layoutName() : std::string();
  if (auto* list = screenAs<ModelListView>(s, kModelListView)) {
    mChoosedModel = list->choosedModelName();
    Dict model = VTLMOSXModel::initWithName(mChoosedModel.value_or(""));
    if (!model.boolean(kModelSupportWiFi) && !model.boolean(kModelSupportBluetooth) &&
        !model.boolean(kModelSupportEthernet) && !model.boolean(kModelSupportWiFiOption)) {
      setCurrentConnectionType(VTConnectionTypeUSB);
      showChooseDeviceView();
    } else {
      showConnectionTypeView(interfaceCodeOfModel(model));
    }
  } else if (auto* types = screenAs<ConnectionTypeView>(s, kConnectionTypeView)) {
    setCurrentConnectionType(types->chooseDeviceType());
    if (currentConnectionType() == VTConnectionTypeBluetooth) {
      beginInstallDevice();
    } else {
      showChooseDeviceView();
    }
  } else if (auto* devices = screenAs<ChooseDeviceView>(s, kChooseDeviceView)) {
    if (std::optional<Dict> row = devices->choosedDevice()) {
      if (const Dict* record = row->dict(DeviceList::kRowVTDevice)) {
        device_ = *record;
        mVTModelInfo = VTLMOSXModel::initWithName(record->text(kVTDeviceModelName));
      }
    }
    setButtonDisable();
    showAppStoreView();
  } else if (auto* agreement = screenAs<LogAgreementView>(s, kLogAgreementView)) {
    agreement->instLogAgreementPlist();
    nextViewOfLogAgreement();
  } else if (name == kAppStoreView) {
    beginInstallDevice();
    if (device_ && mVTCD.text(kCatalogModelType) != kModelTypeLabelPrinter) {
      bool isUSB = device_->boolean(kVTDeviceIsUSB);
      if (getDeviceZEBSupportAsDeviceInfo()) {
        services_.getZEBViewDeviceInitStatus(*device_);
        std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
        dispatchMain([weak] {
          auto self = weak.lock();
          if (!self) return;
          LumoraOSXAppDelegate& nav = **self;
          bool connectionError = false;
          int history = nav.services_.getZEBOpeHistorySetting(*nav.device_, connectionError);
          if (!connectionError && history == 0 && zebDeviceInitStatus() == 1) {
            nav.services_.sendZEBServerSetting(nav.device_, true);
          }
        });
      }
      if (!isUSB && zebDeviceInitStatus() == 0) {
        services_.sendZEBServerSetting(device_, true);
        showZEBLogSettingView();
        return;
      }
      std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
      dispatchMain([weak] {
        if (auto self = weak.lock()) (*self)->changeViewBySupportFirmUpdate();
      });
    } else {
      setSetupCompleteViewButton();
      showSetupCompleteView();
    }
  } else if (name == kZEBLogSettingView) {
    changeViewBySupportFirmUpdate();
  } else if (name == kFirmUpdateView) {
    setSetupCompleteViewButton();
    showSetupCompleteView();
  } else if (name == kSetupCompleteView) {
    openURL(services_.thankYouPageURL(mVTCD, urlSettings_, device_ ? &*device_ : nullptr));
    close();
  } else {
    close();
  }
}

void LumoraOSXAppDelegate::okButtonClicked() {
  zebWindow_.close();
}

void LumoraOSXAppDelegate::showAppStoreView() {
  replaceMainView(kAppStoreView);
  bool labelPrinter = mVTCD.text(kCatalogModelType) == kModelTypeLabelPrinter;
  if (auto* view = screenAs<AppStoreView>(currentScreen(), kAppStoreView)) {
    const Value* url = mVTCD.find(labelPrinter ? kCatalogLabrixEditorURL : kCatalogPixOraURL);
    view->setURL(url && url->asText() ? std::optional<std::string>(*url->asText()) : std::nullopt);
  }
  std::string bundleID =
      urlSettings_.text(labelPrinter ? kURLSettingLabrixEditorBundleID : kURLSettingPixoraBundleID);
  if (!bundleID.empty() && platform::system().isApplicationInstalled(bundleID)) setButtonEnable();
  if (device_ && mVTCD.boolean(kCatalogSupportFirmUpdateTool)) {
    dispatchBackground(
        [state = firmUpdateURL_, device = *device_, query = services_.shouldFirmUpdate] {
          std::optional<std::string> url = query(device);
          std::lock_guard<std::mutex> g(state->mutex);
          state->url = std::move(url);
        });
  }
}

std::optional<std::string> LumoraOSXAppDelegate::firmUpdateURL() const {
  std::lock_guard<std::mutex> g(firmUpdateURL_->mutex);
  return firmUpdateURL_->url;
}

void LumoraOSXAppDelegate::changeViewBySupportFirmUpdate() {
  for (int cycle = 0; cycle < 5; ++cycle) {
    std::optional<std::string> url = firmUpdateURL();
    if (!url || !url->empty()) break;
    clock().sleepFor(seconds(1));
  }
  std::optional<std::string> url = firmUpdateURL();
  if (mVTCD.boolean(kCatalogSupportFirmUpdateTool) && url && !url->empty()) {
    showFirmUpdateView();
  } else {
    setSetupCompleteViewButton();
    showSetupCompleteView();
  }
}

bool LumoraOSXAppDelegate::getDeviceZEBSupportAsDeviceInfo() const {
  if (!device_) return false;
  return lowerCase(device_->text(kVTDeviceUSBMFG)) ==
             lowerCase(urlSettings_.text(kURLSettingBrandCompany)) &&
         device_->boolean(kVTDeviceIsNetwork);
}

void LumoraOSXAppDelegate::showZEBLogSettingView() {
  replaceMainView(kZEBLogSettingView);
  if (auto* view = screenAs<ZEBLogSettingView>(currentScreen(), kZEBLogSettingView))
    view->setDeviceInfo(device_);
}

void LumoraOSXAppDelegate::showFirmUpdateView() {
  replaceMainView(kFirmUpdateView);
  if (auto* view = screenAs<FirmUpdateView>(currentScreen(), kFirmUpdateView)) {
    view->setDownloadURL(firmUpdateURL().value_or(""));
  }
}

void LumoraOSXAppDelegate::showSetupCompleteView() {
  replaceMainView(kSetupCompleteView);
  if (auto* view = screenAs<SetupCompleteView>(currentScreen(), kSetupCompleteView)) {
    view->setURL(
        services_.onlineRegistrationLink(mVTCD, urlSettings_, device_ ? &*device_ : nullptr));
    view->hiddleMobileAppSetup(mVTCD.integer(kCatalogInterfaceType) == 1 ||
                               mVTCD.text(kCatalogModelType) == kModelTypeLabelPrinter);
  }
}

void LumoraOSXAppDelegate::showMobileSetupView() {
  mobileDownloadWindow_.show();
  mobileDownloadWindow_.raise();
  mobileDownloadWindow_.activateWindow();
  for (QObject* child : mobileDownloadView_->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) widget->deleteLater();
  }
  if (Screen* view = loadView(kMobileSetupView)) {
    view->setParent(mobileDownloadView_);
    mobileDownloadView_->layout()->addWidget(view);
    view->show();
  }
}

void LumoraOSXAppDelegate::closeMobileSetupView() {
  mobileDownloadWindow_.close();
}

void LumoraOSXAppDelegate::showPrinterMenu() {
  zebWindow_.show();
  okButton_->show();
  okButton_->setText(qtext(text("BTN_OK")));
  showMenuZEBLogSettingView();
  services_.sendZEBServerSetting(device_, true);
}

void LumoraOSXAppDelegate::showMenuZEBLogSettingView() {
  for (QObject* child : zebView_->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) widget->deleteLater();
  }
  if (auto* view = static_cast<ZEBLogSettingView*>(loadView(kZEBLogSettingView))) {
    view->setParent(zebView_);
    zebView_->layout()->addWidget(view);
    view->show();
    view->setDeviceInfo(device_);
  }
}

void LumoraOSXAppDelegate::setButtonEnable() {
  rightMostButton_->setEnabled(true);
}
void LumoraOSXAppDelegate::setButtonDisable() {
  rightMostButton_->setEnabled(false);
}

void LumoraOSXAppDelegate::setAllButtonDisable() {
  rightMostButton_->setEnabled(false);
  rightButton_->setEnabled(false);
}

void LumoraOSXAppDelegate::setSetupCompleteViewButton() {
  rightButton_->hide();
  rightMostButton_->show();
  rightMostButton_->setEnabled(true);
  rightMostButton_->setText(qtext(text("BTN_CLOSE", "Close")));
}

void LumoraOSXAppDelegate::beginInstallDevice() {
  gui::hideApplication();
  std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
  RunLoop::main().postAfter(milliseconds(500), [weak] {
    if (auto s = weak.lock()) (*s)->performInstallDevice();
  });
}

void LumoraOSXAppDelegate::performInstallDevice() {
  services_.launchPackage();
  moveAppToFront();
}

void LumoraOSXAppDelegate::moveAppToFront() {
  gui::activateApplication(&window_);
}

void LumoraOSXAppDelegate::close() {
  VTLogController& logger = VTLogController::sharedController();
  logger.sendOmbraEventWithDictionary(logger.OmbraSettingDictionary());
  logger.forceUploadOmbra();
  services_.terminate(0);
}

void LumoraOSXAppDelegate::quitMe() {
  std::weak_ptr<LumoraOSXAppDelegate*> weak = self_;
  RunLoop::main().postAfter(seconds(1), [weak] {
    if (auto s = weak.lock()) (*s)->close();
  });
}

bool LumoraOSXAppDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Close && !canWindowClose_) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vt
