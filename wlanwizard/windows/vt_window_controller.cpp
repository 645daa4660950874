/*
 * Puts the window that flow_ has current on screen and turns button clicks into notifications. A
 * click only posts its name; whoever observes it calls back a display method, which moves flow_
 * and ends in displayWindow and showContent. That step either fills the main window with a new
 * ContentView or brings up one of the separate dialogs or sheets built once at load time.
 * content_, sheet_ and macWiFiInfo_ hold what is shown now, and the show and hide methods must
 * keep them in step with the screen. setDefaultWindow has to run before the first displayWindow,
 * since it supplies the Mac's settings to both flow_ and the content views.
 */
#include "wlanwizard/windows/vt_window_controller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "gui/application.h"
#include "gui/layout.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"
#include "wlanwizard/flow/window_codes.h"
#include "wlanwizard/flow/window_content.h"
#include "wlanwizard/flow/wlan_assistant_starter.h"

namespace vt {
namespace {

void post(const char* name) {
  NotificationCenter::defaultCenter().post(name);
}

// A title without a fallback hands over an empty string, so no null pointer reaches
// localizedString.
QString buttonTitle(const ButtonTitle& title) {
  return gui::mnemonicText(gui::localizedString(title.key, title.fallback ? title.fallback : ""));
}

// The parent owns the dialog. Callers pass window_, so deleting window_ in the destructor takes
// these dialogs along.
QDialog* makeDialog(QWidget* parent) {
  auto* dialog = new QDialog(parent, Qt::Dialog);
  dialog->setWindowTitle(gui::localizedQString(kWindowTitleKey));
  return dialog;
}

}  // namespace

// Null information is turned away before construction because the constructor reads through it.
// When loading fails, the unique_ptr destroys the half-built controller, so the destructor must
// cope with windows that were never made.
std::unique_ptr<VTWindowController> VTWindowController::initWithWizInfo(
    std::shared_ptr<VTWirelessWizInfo> info) {
  if (!info) return nullptr;
  std::unique_ptr<VTWindowController> controller(new VTWindowController(std::move(info)));
  if (!controller->loadWindow()) return nullptr;
  return controller;
}

// flow_ reads through info_, the parameter having been moved from by then. This works because
// info_ is declared before flow_ in the class; keep that order.
VTWindowController::VTWindowController(std::shared_ptr<VTWirelessWizInfo> info)
    : info_(std::move(info)), flow_(info_->wifiButtonType()) {}

VTWindowController::~VTWindowController() {
  // The observers go first, so that no notification reaches a handler whose windows are being
  // deleted.
  NotificationCenter::defaultCenter().removeObserver(this);
  guard_.release();
  // Its callback writes to wa500Bar_, a descendant of window_, so it has to end before window_
  // does.
  progress_.reset();
  // This window has no parent, so unlike the dialogs it is not deleted with window_.
  delete debugWindow_;
  delete window_;
}

// Fails when any of the nine named widgets is missing, which lets the other methods use these
// pointers unchecked. The order matters: the secondary windows need window_ as parent, the texts
// need the cover label, and the observers are registered last, so a failed load leaves none
// behind.
bool VTWindowController::loadWindow() {
  window_ = gui::loadLayout("MainWindow", nullptr);
  if (!window_) return false;
  title_ = window_->findChild<QLabel*>("titleField");
  contentArea_ = window_->findChild<QWidget*>("contentView");
  next_ = window_->findChild<QPushButton*>("nextButton");
  back_ = window_->findChild<QPushButton*>("backButton");
  cancel_ = window_->findChild<QPushButton*>("cancelButton");
  finish_ = window_->findChild<QPushButton*>("finishButton");
  help_ = window_->findChild<QPushButton*>("helpButton");
  info_button_ = window_->findChild<QPushButton*>("infoButton");
  wps_ = window_->findChild<QPushButton*>("wpsButton");
  if (!title_ || !contentArea_ || !next_ || !back_ || !cancel_ || !finish_ || !help_ ||
      !info_button_ || !wps_)
    return false;
  window_->setWindowFlag(Qt::Window);
  window_->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  // The size the layout file gives becomes the only size; the user cannot resize the window.
  window_->setFixedSize(window_->size());
  // Lets eventFilter see the close event before the window does.
  window_->installEventFilter(this);
  tavoCover_ = new QLabel(contentArea_);
  tavoCover_->setTextFormat(Qt::PlainText);
  tavoCover_->setWordWrap(true);
  tavoCover_->setAlignment(Qt::AlignCenter);
  tavoCover_->hide();
  // The cover shares a layout with the content view, and showTAVORunning switches between the two.
  // The loaded contentView widget must therefore come with a layout.
  contentArea_->layout()->addWidget(tavoCover_);
  connect(next_, &QPushButton::clicked, this, [] { post(kPushNextButton); });
  connect(finish_, &QPushButton::clicked, this, [] { post(kPushFinishButton); });
  connect(back_, &QPushButton::clicked, this, [] { post(kPushBackButton); });
  connect(help_, &QPushButton::clicked, this, [] { post(kPushHelpButton); });
  connect(cancel_, &QPushButton::clicked, this, [] { post(kPushCancelButton); });
  connect(wps_, &QPushButton::clicked, this, [] { post(kPushWpsButton); });
  // The one button of the seven that posts nothing: it opens the information window straight away,
  // and flow_ stays where it is. For a code without such a window targetInfoWindow gives null and
  // the click only leaves a log line.
  connect(info_button_, &QPushButton::clicked, this, [this] {
    if (QDialog* w = targetInfoWindow(windowCode())) {
      gui::centreOver(w, window_);
      w->open();
    }
  });
  next_->setDefault(true);
  buildSecondaryWindows();
  setLocalizedMessages();
  setNotificationCenter();
  return true;
}

// Returns the sheet and hands its bar back through bar; both belong to window_. Window modality
// blocks the main window while the sheet is up but leaves the parentless debug window usable.
QDialog* VTWindowController::makeSheet(const char* textKey, QProgressBar** bar) {
  QDialog* sheet = makeDialog(window_);
  sheet->setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(sheet);
  layout->addWidget(new QLabel(gui::localizedQString(textKey), sheet));
  *bar = new QProgressBar(sheet);
  (*bar)->setMinimumWidth(320);
  layout->addWidget(*bar);
  // Only the flow closes a sheet.
  sheet->setWindowFlag(Qt::WindowCloseButtonHint, false);
  // Escape rejects a dialog and thereby hides it, so the sheet is shown again at once.
  // hideProgressBar blocks the signals for its own hiding, which keeps this handler out of it.
  connect(sheet, &QDialog::rejected, sheet, [sheet] { sheet->show(); });
  return sheet;
}

void VTWindowController::buildSecondaryWindows() {
  wa310_ = makeDialog(window_);
  wa310_->setModal(true);
  {
    auto* layout = new QVBoxLayout(wa310_);
    auto* text = new QLabel(gui::localizedQString(kWA310DescriptionKey), wa310_);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    auto* ok = new QPushButton(gui::mnemonicText(gui::localizedString(kWA310OKKey)), wa310_);
    ok->setObjectName("infoWinOKButton");
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, wa310_, &QDialog::accept);
  }
  wa500_ = makeSheet(kWA500TextKey, &wa500Bar_);
  // The stepping values from progress_ go into the bar unscaled, so the range has to match its
  // maximum.
  wa500Bar_->setRange(0, SubmittingProgress::kMaximum);
  wa501_ = makeSheet(kWA501TextKey, &wa501Bar_);
  wa501Bar_->setRange(0, 0);  // busy: the search has no measure
  progress_ = std::make_unique<SubmittingProgress>(
      RunLoop::main(), [this](int value) { wa500Bar_->setValue(value); });

  exitSetup_ = new QDialog(window_, Qt::Dialog);
  exitSetup_->setModal(true);
  exitSetup_->setWindowTitle(gui::localizedQString(kExitSetupTitleKey));
  {
    auto* layout = new QVBoxLayout(exitSetup_);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(exitSetup_);
    icon->setPixmap(exitSetup_->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* heading = new QLabel(gui::localizedQString(kExitSetupTitleKey), exitSetup_);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    texts->addWidget(heading);
    auto* message = new QLabel(gui::localizedQString(kExitSetupMessageKey), exitSetup_);
    message->setWordWrap(true);
    message->setMinimumWidth(320);
    texts->addWidget(message);
    row->addLayout(texts);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* exitButton =
        new QPushButton(gui::mnemonicText(gui::localizedString(kExitSetupExitKey)), exitSetup_);
    exitButton->setObjectName("exitButton");
    auto* resume =
        new QPushButton(gui::mnemonicText(gui::localizedString(kExitSetupResumeKey)), exitSetup_);
    resume->setObjectName("resumeButton");
    resume->setDefault(true);
    buttons->addWidget(exitButton);
    buttons->addWidget(resume);
    layout->addLayout(buttons);
    // Hides instead of rejecting, because a rejection would post PushResumeButton and send the
    // user back into the setup. Without a handler set, the button does no more than hide the
    // window.
    connect(exitButton, &QPushButton::clicked, this, [this] {
      exitSetup_->hide();
      if (exitHandler_) exitHandler_();
    });
    // Resume, Escape and the close button all go back to the setup.
    connect(resume, &QPushButton::clicked, exitSetup_, &QDialog::reject);
    connect(exitSetup_, &QDialog::rejected, this, [] { post(kPushResumeButton); });
  }

  debugWindow_ = new QWidget(nullptr, Qt::Window);
  debugWindow_->setWindowTitle("Window messages");
  {
    auto* layout = new QHBoxLayout(debugWindow_);
    auto* back = new QPushButton("<", debugWindow_);
    back->setObjectName("debugBackButton");
    debugLabel_ = new QLabel(debugWindow_);
    debugLabel_->setMinimumWidth(260);
    auto* next = new QPushButton(">", debugWindow_);
    next->setObjectName("debugNextButton");
    layout->addWidget(back);
    layout->addWidget(debugLabel_);
    layout->addWidget(next);
    connect(back, &QPushButton::clicked, this, [this] { debugBackButton(); });
    connect(next, &QPushButton::clicked, this, [this] { debugNextButton(); });
  }
  // Comes last because the labels must exist by now; a text with markup characters is then shown
  // as written.
  for (QWidget* w : std::initializer_list<QWidget*>{wa310_, wa500_, wa501_, exitSetup_, debugWindow_})
    gui::showLabelsAsPlainText(w);
}

void VTWindowController::setLocalizedMessages() {
  window_->setWindowTitle(gui::localizedQString(kWindowTitleKey));
  help_->setText(buttonTitle(kHelpButtonTitle));
  back_->setText(buttonTitle(kBackButtonTitle));
  next_->setText(buttonTitle(kNextButtonTitle));
  cancel_->setText(buttonTitle(kCancelButtonTitle));
  finish_->setText(buttonTitle(kFinishButtonTitle));
  wps_->setText(buttonTitle(kWpsButtonTitle));
  tavoCover_->setText(gui::localizedQString(
      "SKY_TXT_TAVO_OPEN",
      "The USB wireless setup is open in its own window. This window comes back when it ends."));
}

void VTWindowController::setNotificationCenter() {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  // Posters must pass the address of a bool as the object. A notification without an object counts
  // as false.
  auto value = [](const Notification& n) {
    return n.object && *static_cast<const bool*>(n.object);
  };
  // Alone of the four, this one leaves the sheet up.
  center.addObserver(this, kPanelModeMachineSerchEnd, [this, value](const Notification& n) {
    assistantReported(true, value(n), false);
  });
  center.addObserver(this, kPanelModeWiFiSettingEnd, [this, value](const Notification& n) {
    assistantReported(false, value(n), true);
  });
  center.addObserver(this, kOnlyUsePCModeMachineSerchEnd, [this, value](const Notification& n) {
    assistantReported(true, value(n), true);
  });
  center.addObserver(this, kOnlyUsePCModeWiFiSettingEnd, [this, value](const Notification& n) {
    assistantReported(false, value(n), true);
  });
}

// The status goes into flow_ before Next is posted, since the choice of the next window may depend
// on it. The sheet is taken down synchronously on the main thread, so it is gone before Next can
// bring up another window. For example, kOnlyUsePCModeWiFiSettingEnd with true sets the setting
// status to kAssistantStatusYes, hides the sheet and then acts like a press of Next.
void VTWindowController::assistantReported(bool isSearchEnd, bool value, bool hideSheet) {
  int status = value ? kAssistantStatusYes : kAssistantStatusNo;
  if (isSearchEnd) {
    flow_.setConnectStatus(status);
  } else {
    flow_.setSettingStatus(status);
  }
  if (hideSheet) dispatchMainSync([this] { hideProgressBar(); });
  post(kPushNextButton);
}

// flow_ keeps only whether settings are present, so both are updated together here. A content view
// already on screen keeps the settings it was made with.
void VTWindowController::setMacWiFiInfo(std::optional<Dict> info) {
  macWiFiInfo_ = std::move(info);
  flow_.setMacWiFiInfoPresent(macWiFiInfo_.has_value());
}

// Each call makes a new VTWiFiInfoController, and pointers got earlier from wifiInfoController()
// become invalid. If none can be made, the wizard goes on as if the Mac had no settings.
void VTWindowController::setDefaultWindow() {
  wifiInfoController_ = VTWiFiInfoController::initWithWirelessWizInfo(info_);
  std::optional<Dict> mac;
  if (wifiInfoController_) mac = wifiInfoController_->getWiFiSettingsAndSavePlist();
  macWiFiInfo_ = std::move(mac);
  flow_.setDefaultWindow(macWiFiInfo_.has_value());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // move() places the frame's corner, so the frame rectangle is centred, not the bare content. A
    // frame 600 wide on an available area 1440 wide starting at 0 lands at x = 420. Without a
    // screen the window stays where it is.
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
  }
}

void VTWindowController::showWindow() {
  // Takes the cover off and enables the window again, in case it was left inactive by an earlier
  // TAVO run.
  showTAVORunning(false);
  window_->show();
  gui::activateApplication(window_);
}

void VTWindowController::orderOutWindow() {
  window_->hide();
}

void VTWindowController::closeWindow() {
  hiddenAllWindow();
  debugWindow_->hide();
  window_->close();
}

// ignore() tells Qt that the window refuses to close, and returning true keeps the event from the
// window itself. The cover counts as visible only while window_ is, so closeWindow, which hides
// everything first, is not held back here.
bool VTWindowController::eventFilter(QObject* watched, QEvent* event) {
  // Closing the window ends the wizard; while TAVO runs for the machine it stays.
  if (watched == window_ && event->type() == QEvent::Close && showsTAVORunning()) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void VTWindowController::showTAVORunning(bool running) {
  // There is no content view until the first content window has been shown.
  if (content_) content_->setVisible(!running);
  tavoCover_->setVisible(running);
  window_->setEnabled(!running);
}

QPushButton* VTWindowController::button(const std::string& name) const {
  if (name == "next") return next_;
  if (name == "back") return back_;
  if (name == "cancel") return cancel_;
  if (name == "finish") return finish_;
  if (name == "help") return help_;
  if (name == "info") return info_button_;
  if (name == "wps") return wps_;
  return nullptr;
}

int VTWindowController::shownSeparateWindow() const {
  if (wa310_->isVisible()) return kWinWA310;
  if (exitSetup_->isVisible()) return kWinWA4001;
  return 0;
}

void VTWindowController::centreAndShow(QWidget* w) {
  gui::centreOver(w, window_);
  w->show();
  w->raise();
  w->activateWindow();
}

// When flow_ refuses to enter the current code, the screen stays as it is.
void VTWindowController::displayWindow() {
  if (!flow_.enterCurrentWindow()) return;
  showContent(flow_.windowCode());
}

// Separate windows and sheets return early and leave the content view in place; the content codes
// go on to replace it. WA310 and WA4001 hide the main window, whereas the sheets open over it.
// Only kWinBase shows the main window again here; other content codes leave its visibility alone.
void VTWindowController::showContent(int code) {
  switch (code) {
    case kWinWA310:
      hiddenAllWindow();
      centreAndShow(wa310_);
      return;
    case kWinWA500:
      showProgressBar(0);
      return;
    case kWinWA501:
      showProgressBar(1);
      return;
    case kWinWA4001:
      hiddenAllWindow();
      centreAndShow(exitSetup_);
      return;
    case kWinBase:
      hiddenAllWindow();
      window_->show();
      break;
    default:
      break;
  }
  if (!isContentWindow(code)) return;
  WindowContent content = windowContent(code, info_->modelType(), info_->startFromInstaller());
  ContentView::Handlers handlers;
  // The code is captured by value, so the row is stored under the window it was chosen in and can
  // be restored when that window comes back. In SW_USB the buttons depend on the row and are set
  // anew with each choice.
  handlers.chosen = [this, code](int row) {
    flow_.setSelectedRow(code, row);
    if (code == kWinSW_USB) setWinSW_USB_Button();
  };
  handlers.confirmed = [this](bool on) { checkconfirm(on); };
  replaceMainWinView(new ContentView(code, content, macWiFiInfo_, flow_.selectedRow(code),
                                     std::move(handlers), contentArea_));
  // SW_USB takes its buttons from the stored row. For a code without an entry the buttons of the
  // previous window stay.
  if (code == kWinSW_USB) {
    setWinSW_USB_Button();
  } else if (std::optional<WindowButtons> b = buttonsForWindow(
                 code, info_->startFromInstaller(), flow_.selectedRow(kWinSW_USB), false)) {
    setButtons(*b);
  }
  // The range test relies on the network-information codes being consecutive. It has to follow
  // replaceMainWinView, because the set-up works on the new content_.
  if (code >= kWinCP_LCD_OneLine_NetInfo && code <= kWinCP_LCD_TP_NetInfo) setupNetworkInfoView();
  changeTitle(content.titleKey);
}

// The old view is hidden at once but deleted only when control is back in the event loop, so it
// can finish a signal it may still be delivering. While the cover is on screen the new view stays
// hidden.
void VTWindowController::replaceMainWinView(ContentView* view) {
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = view;
  contentArea_->layout()->addWidget(view);
  view->setVisible(!tavoCover_->isVisible());
}

// flow_ moves to the next code and also says which way the Wi-Fi info file has to go. The move is
// done before the new window is shown. If there is no file object the move is skipped and the
// wizard still goes on.
void VTWindowController::displayNextWindow() {
  switch (flow_.setNextWinCode(info_->modelType(), info_->startFromInstaller())) {
    case WiFiInfoFileMove::TmpToWiFiInfo:
      if (VTWiFiInfoFile* file = VTWiFiInfoFile::processFile()) file->moveTmpToWiFiInfo();
      break;
    case WiFiInfoFileMove::WiFiInfoToTmp:
      if (VTWiFiInfoFile* file = VTWiFiInfoFile::processFile()) file->moveWiFiInfoToTmp();
      break;
    case WiFiInfoFileMove::None:
      break;
  }
  displayWindow();
}

void VTWindowController::displayBackWindow() {
  flow_.setBackWinCode();
  displayWindow();
}

void VTWindowController::displayWpsWindow() {
  flow_.setWpsWinCode();
  displayWindow();
}

// Opens the exit window without telling flow_, so the window code is unchanged and resuming finds
// the setup where it was. open() returns at once; the answer comes through the dialog's buttons.
void VTWindowController::displayCancelWindow() {
  gui::centreOver(exitSetup_, window_);
  exitSetup_->open();
  exitSetup_->raise();
  exitSetup_->activateWindow();
}

QDialog* VTWindowController::targetInfoWindow(int code) {
  if (code == kWinWA300) return wa310_;
  logLine("displayInfoWindow Error! : Invalid window code");
  return nullptr;
}

// Leaves debugWindow_ alone, so its stepping buttons survive the change of windows; closeWindow
// hides it separately.
void VTWindowController::hiddenAllWindow() {
  for (QWidget* w : {static_cast<QWidget*>(wa310_), static_cast<QWidget*>(wa500_),
                     static_cast<QWidget*>(wa501_), static_cast<QWidget*>(exitSetup_), window_})
    w->hide();
  sheet_ = nullptr;
}

// Only type 0 needs progress_ to drive its bar, as the WA501 bar has the busy range 0 to 0 and
// moves by itself. An unknown type is logged and leaves sheet_ untouched.
void VTWindowController::showProgressBar(int progressType) {
  QDialog* sheet = nullptr;
  if (progressType == 0) {
    progress_->start();
    sheet = wa500_;
  } else if (progressType == 1) {
    sheet = wa501_;
  } else {
    logLine("invalid progressType !");
    return;
  }
  sheet_ = sheet;
  gui::centreOver(sheet, window_);
  sheet->open();
  gui::activateApplication(sheet);
}

// May be called with no sheet up, and then does nothing; assistantReported relies on this. sheet_
// is cleared before the sheet is hidden.
void VTWindowController::hideProgressBar() {
  if (!sheet_) return;
  if (sheet_ == wa500_) progress_->stop();
  QDialog* sheet = sheet_;
  sheet_ = nullptr;
  sheet->blockSignals(true);  // closing it is no rejection
  sheet->hide();
  sheet->blockSignals(false);
}

// An empty key clears the title, so the previous window's title does not linger.
void VTWindowController::changeTitle(const std::string& key) {
  QFont font = title_->font();
  font.setBold(true);
  font.setPointSize(17);
  title_->setFont(font);
  title_->setText(key.empty() ? QString() : gui::localizedQString(key));
}

// Sets both visibility and enabling for all seven buttons, so nothing carries over from the
// previous window, including what checkconfirm changed.
void VTWindowController::setButtons(const WindowButtons& b) {
  struct Pair {
    QPushButton* button;
    bool shown;
    bool enabled;
  };
  const Pair pairs[] = {{next_, b.shown.next, b.enabled.next},
                        {back_, b.shown.back, b.enabled.back},
                        {cancel_, b.shown.cancel, b.enabled.cancel},
                        {finish_, b.shown.finish, b.enabled.finish},
                        {help_, b.shown.help, b.enabled.help},
                        {info_button_, b.shown.info, b.enabled.info},
                        {wps_, b.shown.wps, b.enabled.wps}};
  for (const Pair& p : pairs) {
    p.button->setVisible(p.shown);
    p.button->setEnabled(p.enabled);
  }
  // Enter presses the button that moves on.
  next_->setDefault(b.shown.next);
  // With both shown Next is the default and Finish is not; Finish takes over only when Next is
  // hidden.
  finish_->setDefault(b.shown.finish && !b.shown.next);
}

void VTWindowController::setWinSW_USB_Button() {
  if (std::optional<WindowButtons> b = buttonsForWindow(
          kWinSW_USB, info_->startFromInstaller(), flow_.selectedRow(kWinSW_USB), false))
    setButtons(*b);
}

// Touches only the buttons on screen. With Next shown and Finish hidden, ticking the box enables
// Next, clearing it disables Next, and Finish keeps its state.
void VTWindowController::checkconfirm(bool on) {
  if (next_->isVisible()) next_->setEnabled(on);
  if (finish_->isVisible()) finish_->setEnabled(on);
}

// Hides the whole part when there are no Mac settings to show. Content windows without the part
// are left alone.
void VTWindowController::setupNetworkInfoView() {
  if (!content_ || !content_->networkInfoPart()) return;
  // The content window fills the part from the Mac's settings as it is made, the key hidden.
  content_->networkInfoPart()->setVisible(macWiFiInfo_.has_value());
}

// Sets the check box instead of calling the view's own method, so the tick matches the state asked
// for.
void VTWindowController::showNetworkKey(bool on) {
  if (content_ && content_->showKeyBox()) content_->showKeyBox()->setChecked(on);
}

void VTWindowController::startWindowMessageDebug() {
  setDefaultWindow();
  flow_.startWindowMessageDebug();
  displayWindowForDebug();
  gui::centreOver(debugWindow_, window_);
  debugWindow_->show();
}

// Sheets are shown here with the main window hidden, not opened over it as showProgressBar does. A
// content window that follows must therefore bring the main window back first; kWinBase is left
// out because showContent does that itself. If flow_ refuses a sheet, only the label changes.
void VTWindowController::displayWindowForDebug() {
  int code = flow_.windowCode();
  debugLabel_->setText(QString("WinName = %1").arg(gui::qtext(getWindowName(code))));
  if (code == kWinWA500 || code == kWinWA501) {
    if (!flow_.enterWindowForDebug()) return;
    hiddenAllWindow();
    QDialog* sheet = code == kWinWA500 ? wa500_ : wa501_;
    if (code == kWinWA500) progress_->start();
    // Set after hiddenAllWindow, which clears sheet_; otherwise hideProgressBar would find no
    // sheet to close.
    sheet_ = sheet;
    centreAndShow(sheet);
    return;
  }
  if (code != kWinBase && isContentWindow(code) && !window_->isVisible()) {
    hiddenAllWindow();
    window_->show();
  }
  displayWindow();
}

// Steps flow_ directly instead of going through displayNextWindow, so its Wi-Fi info file moves
// are not made while stepping.
void VTWindowController::debugNextButton() {
  flow_.debugNext();
  displayWindowForDebug();
}

void VTWindowController::debugBackButton() {
  flow_.debugBack();
  displayWindowForDebug();
}

}  // namespace vt
