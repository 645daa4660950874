/*
 * Takes the user through the wizard's screens and ends the program. Going forward shows a screen's
 * view, waits on a background thread and then runs the screen's entry on the main thread, while
 * going back only shows the earlier view again. The pause, the progress wait and the end each set
 * a state, and the button handlers check all three before acting. Dialogs and the progress wait
 * run nested event loops, so that state can change beneath a caller. The screen map is filled by
 * initMainWindow, which has to run before a screen can be entered.
 */
#include "usbwizard/window/tavo_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "foundation/bundle.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/preferred_localization.h"
#include "foundation/run_loop.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"
#include "platform/system.h"
#include "usbwizard/window/screen_table.h"
#include "usbwizard/window/tavo_dialog_window.h"

namespace vt {
namespace {

constexpr std::chrono::milliseconds kViewPause{100};

// A button's Alt mnemonic arrives as a Shortcut event, not as a key press on the button, so
// without the shortcut types it would still click during a pause. Paint, timer and close events
// fall to the default and pass.
bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

QPushButton* addButton(QHBoxLayout* row, const char* name) {
  auto* button = new QPushButton;
  button->setObjectName(name);
  row->addWidget(button);
  return button;
}

}  // namespace

// dialogShown is left empty, which is why it is tested before each call.
TAVOWindow::Services TAVOWindow::defaultServices() {
  Services s;
  s.terminate = [](int status) { QCoreApplication::exit(status); };
  s.openFile = [](const std::string& path) { return platform::system().openURL(path); };
  s.computerWiFiInformation = [] { return std::optional<Dict>(); };
  return s;
}

// Only builds the widgets. No clicked signal is connected here, so the creator of the window has
// to connect the buttons to the handlers.
TAVOWindow::TAVOWindow(Services services) : mServices(std::move(services)) {
  setObjectName("TAVOWindow");
  auto* layout = new QVBoxLayout(this);
  mMainWindowTitle = new QLabel;
  mMainWindowTitle->setObjectName("mMainWindowTitle");
  mMainWindowTitle->setTextFormat(Qt::PlainText);
  QFont font = mMainWindowTitle->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.3);
  mMainWindowTitle->setFont(font);
  layout->addWidget(mMainWindowTitle);
  mMainWindowView = new QStackedWidget;
  mMainWindowView->setObjectName("mMainWindowView");
  layout->addWidget(mMainWindowView, 1);
  auto* row = new QHBoxLayout;
  mMainWindowHelpButton = addButton(row, "mMainWindowHelpButton");
  row->addStretch();
  mMainWindowCancelButton = addButton(row, "mMainWindowCancelButton");
  mMainWindowBackButton = addButton(row, "mMainWindowBackButton");
  mMainWindowNextButton = addButton(row, "mMainWindowNextButton");
  layout->addLayout(row);
  resize(620, 460);
  // Input is refused during a pause for every widget of this window.
  qApp->installEventFilter(this);
}

TAVOWindow::~TAVOWindow() {
  // A pause may still be running when the window goes. Its callback was made through mGuard, which
  // is released here before the members that callback uses are destroyed.
  qApp->removeEventFilter(this);
  mGuard.release();
}

void TAVOWindow::initMainWindow(const SubviewFactory& makeSubviews) {
  setWindowTitle(text("WS01000010"));
  mMainWindowNextButton->setText(gui::mnemonicText(text("WS99010050").toStdString()));
  mMainWindowBackButton->setText(gui::mnemonicText(text("WS99010040").toStdString()));
  mMainWindowCancelButton->setText(gui::mnemonicText(text("WS99010020").toStdString()));
  mMainWindowHelpButton->setText(gui::mnemonicText(text("WS99010060").toStdString()));
  mSettingInfo = TAVOSettingInfo();
  // initSubviews: an empty history and one screen per window code.
  mFlow = TAVOScreenFlow();
  mSubviews = makeSubviews ? makeSubviews(*this) : std::vector<std::unique_ptr<TAVOSubview>>();
  // The map borrows pointers from mSubviews, so it is rebuilt whenever that vector is replaced. If
  // two screens had the same code, the later one would be found.
  mWizardSubviews.clear();
  for (const std::unique_ptr<TAVOSubview>& s : mSubviews) {
    mWizardSubviews[s->currentWinCode()] = s.get();
  }
}

TAVOSubview* TAVOWindow::subview(std::string_view code) const {
  auto found = mWizardSubviews.find(code);
  return found == mWizardSubviews.end() ? nullptr : found->second;
}

void TAVOWindow::decorateWindowWithWinCode(std::string_view code) {
  if (mExiting) return;
  // The queued request keeps its own copy of the code, because the characters behind the
  // string_view may be gone when endPause runs it.
  if (mPausing) {
    // Entered once the screen shown before it has been.
    mAfterPause.push_back([this, code = std::string(code)] { decorateWindowWithWinCode(code); });
    return;
  }
  TAVOSubview* screen = subview(code);
  if (!screen) {
    logLine("the wizard has no screen " + std::string(code));
    return;
  }
  // The history takes the code only after the screen was found, so an unknown code leaves both the
  // history and the shown view alone.
  mFlow.decorateWindowWithWinCode(code);
  replaceMainWindowView(screen->getSubview(), [screen] {
    screen->onShiftIn();
    screen->updateMainWindow();
  });
}

void TAVOWindow::replaceMainWindowView(QWidget* view, std::function<void()> entered) {
  showView(view);
  // Set before the background work starts, so input is refused from the moment the view is shown.
  // The window can still be closed during the pause; the entry is then skipped.
  mPausing = true;
  dispatchBackground([done = mGuard.guard([entered = std::move(entered)](TAVOWindow& w) {
                        if (!w.mExiting) entered();
                        // The pause ends after what the screen set off on entering (a scan on a
                        // zero timer) has begun, so that no input slips in between.
                        QTimer::singleShot(0, &w, [&w] { w.endPause(); });
                      })] {
    // The sleep runs off the main thread, which stays free to draw, and the callback goes back to
    // the main thread because it touches widgets.
    clock().sleepFor(kViewPause);
    dispatchMain(done);
  });
}

void TAVOWindow::endPause() {
  // Cleared first, so that the first queued request is entered directly. That starts a new pause,
  // and the remaining requests queue themselves again: with B and C waiting, B is entered now and
  // C after B's pause. The list is moved out beforehand because the loop's own calls append to
  // mAfterPause.
  mPausing = false;
  std::vector<std::function<void()>> next = std::move(mAfterPause);
  mAfterPause.clear();
  for (std::function<void()>& task : next) task();
}

void TAVOWindow::showView(QWidget* view) {
  if (!view) return;
  // A view joins the stack when first shown and stays there; addWidget makes the stack its parent.
  if (mMainWindowView->indexOf(view) < 0) mMainWindowView->addWidget(view);
  mMainWindowView->setCurrentWidget(view);
}

void TAVOWindow::decorateNextWindow() {
  if (!takesInput()) return;
  TAVOSubview* screen = currentSubview();
  if (!screen || !screen->readyToNextWindow()) return;
  // The wait for the machine may have ended the program.
  if (mExiting) return;
  // onShiftOut comes before nextWinCode, so the choice of the next screen can depend on what
  // leaving did. Without a next code the current screen simply stays.
  screen->onShiftOut();
  if (std::optional<std::string> next = screen->nextWinCode()) decorateWindowWithWinCode(*next);
}

void TAVOWindow::decoratePreWindow() {
  if (!takesInput()) return;
  TAVOScreenFlow::BackResult back = mFlow.decoratePreWindow();
  if (back.exit) {
    exitWith(*back.exit);
    return;
  }
  TAVOSubview* screen = subview(back.code);
  if (!screen) return;
  screen->updateMainWindow();
  // Moves the focus off the controls of the screen being left, so that Enter reaches the window
  // and presses Next.
  setFocus();
  showView(screen->getSubview());
}

void TAVOWindow::cancelSetting() {
  if (!takesInput()) return;
  // The outcome can be ignored: runDialog itself ends the program when the user confirms.
  runDialog(TAVODialog::Cancel9901);
}

void TAVOWindow::showHelp() {
  if (!takesInput()) return;
  if (TAVOSubview* screen = currentSubview()) {
    std::string file = screen->getHelpFile();
    if (!file.empty()) showHelpWithFileName(file);
  }
}

void TAVOWindow::showHelpWithFileName(std::string_view fileName) {
  std::string path = TAVOHelpFilePath(Bundle::main().resourcesPath(), getLanguage(), fileName);
  if (path.empty() || !mServices.openFile(path))
    logLine("the help page " + path + " cannot be opened");
}

std::string TAVOWindow::getLanguage() {
  std::optional<std::string> localization = preferredLocalization(
      Bundle::main().localizations(), platform::system().preferredLanguages());
  return std::string(TAVOHelpLanguageFolder(localization.value_or("")));
}

void TAVOWindow::setPopupWindowPostion(QWidget& dialog) {
  // The dialog needs its final size first, since the origin is computed from it.
  dialog.adjustSize();
  const QRect wizard = frameGeometry();
  const QSize size = dialog.frameGeometry().size();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double screenWidth = screen ? screen->geometry().width() : wizard.right();
  TAVOPoint origin = TAVOPopupOrigin(
      TAVORect{double(wizard.x()), double(wizard.y()), double(wizard.width()),
               double(wizard.height())},
      size.width(), size.height(), screenWidth);
  dialog.move(int(origin.x), int(origin.y));
}

QString TAVOWindow::text(std::string_view key) const {
  return gui::localizedQString(key);
}

QString TAVOWindow::text(const TAVOText& parts) const {
  return TAVOJoinText(parts, [this](std::string_view key) { return text(key); });
}

void TAVOWindow::applyScreenState(const TAVOSubview& s) {
  mMainWindowTitle->setText(s.title());
  const std::pair<QPushButton*, const TAVOButtonFlags*> buttons[] = {
      {mMainWindowHelpButton, &s.helpButton},
      {mMainWindowBackButton, &s.backButton},
      {mMainWindowNextButton, &s.nextButton},
      {mMainWindowCancelButton, &s.cancelButton}};
  for (const auto& [button, flags] : buttons) {
    // Hidden and enabled are set independently, so a hidden button may still be enabled;
    // keyPressEvent therefore checks both.
    button->setHidden(!flags->need);
    button->setEnabled(flags->enable);
  }
}

void TAVOWindow::setNextButtonTitle(const QString& title) {
  mMainWindowNextButton->setText(gui::mnemonicText(title.toStdString()));
}

void TAVOWindow::focusNextButton() {
  mMainWindowNextButton->setFocus();
}

// Blocks until the dialog is answered. On ExitCancelled the program has already been told to end
// when this returns, so callers must only stop.
TAVODialogOutcome TAVOWindow::runDialog(TAVODialog dialog, int invalidKeyCode,
                                        const QString& networkName) {
  if (mExiting) return TAVODialogOutcome::Abort;
  TAVODialogWindow window(dialog, TAVODialogContentFor(dialog, invalidKeyCode),
                          [this](std::string_view key) { return text(key); }, networkName,
                          isVisible() ? this : nullptr);
  setPopupWindowPostion(window);
  mDialog = &window;
  // Called before exec, so an answer given from here has to be queued for the dialog's event loop.
  if (mServices.dialogShown) mServices.dialogShown(window);
  window.exec();
  mDialog = nullptr;
  TAVODialogOutcome outcome = window.outcome();
  if (outcome == TAVODialogOutcome::ExitCancelled) exitWith(TAVOExitReason::CancelledByUser);
  return outcome;
}

void TAVOWindow::runProgress(std::string_view waitingCode) {
  // One progress dialog at a time: a second call returns at once without waiting.
  if (mExiting || mProgress) return;
  TAVOProgressDialog dialog(TAVODialogContentFor(TAVODialog::Progress9905, 0, waitingCode),
                            [this](std::string_view key) { return text(key); },
                            isVisible() ? this : nullptr);
  setPopupWindowPostion(dialog);
  mProgress = &dialog;
  if (mServices.dialogShown) mServices.dialogShown(dialog);
  // A nested event loop: the worker's result reaches the screen through it, and the screen's
  // closeProgress ends it.
  dialog.exec();
  mProgress = nullptr;
}

void TAVOWindow::closeProgress() {
  if (mProgress) mProgress->finish();
}

void TAVOWindow::exitWith(TAVOExitReason reason) {
  if (mExiting) return;
  // Set before the progress dialog is closed, so that code resuming after runProgress already sees
  // the end and goes no further. It also makes the first reason the one that counts.
  mExiting = true;
  closeProgress();
  mServices.terminate(TAVOExitStatusFor(reason));
}

std::string TAVOWindow::shortVersion() const {
  return Bundle::main().infoDictionary().text("CFBundleShortVersionString");
}

std::string TAVOWindow::buildVersion() const {
  return Bundle::main().infoDictionary().text("CFBundleVersion");
}

std::optional<Dict> TAVOWindow::computerWiFiInformation() {
  return mServices.computerWiFiInformation ? mServices.computerWiFiInformation() : std::nullopt;
}

bool TAVOWindow::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the application and sees events for other windows too. Comparing window()
  // leaves dialogs usable, since each is a window of its own.
  if (mPausing && isUserInput(event->type()) && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TAVOWindow::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took presses the focused button, else Next when it can be pressed.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // With the focus on Cancel, Enter presses Cancel; with it in a text field, Next.
    QPushButton* target = focused && focused->window() == this ? focused : mMainWindowNextButton;
    if (target->isVisible() && target->isEnabled()) target->click();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Escape && mMainWindowCancelButton->isVisible() &&
      mMainWindowCancelButton->isEnabled()) {
    mMainWindowCancelButton->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TAVOWindow::closeEvent(QCloseEvent* event) {
  // Closing the wizard window ends the program the ordinary way.
  event->accept();
  exitWith(TAVOExitReason::WindowClosed);
}

}  // namespace vt
