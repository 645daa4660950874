// The wizard window driven through its buttons on Qt's offscreen platform, with small screens of
// the test's own that take their next screen from the transition table (TAVONextWinCode). Texts
// and help pages come from the staged bundle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "foundation/bundle.h"
#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "usbwizard/window/screen_table.h"
#include "usbwizard/window/tavo_dialog_window.h"
#include "usbwizard/window/tavo_text_field.h"
#include "usbwizard/window/tavo_window.h"

namespace vt {
namespace {

using std::chrono::milliseconds;

// What the test's screens did, in order ("in TAVO301", "out TAVO301", "result TAVO401").
using Calls = std::vector<std::string>;

class TestSubview : public TAVOSubview {
 public:
  // facts and calls are held by reference to the fixture's members, so a test may change facts
  // after the screens exist and the next transition follows the new values.
  TestSubview(std::string_view code, TAVOWindowAccess& window, const TAVOFlowFacts& facts,
              Calls& calls)
      : TAVOSubview(code, window), mFacts(facts), mCalls(calls) {}
  // Once shown, the view is a child of the window's stack and could be deleted there first. The
  // QPointer is null in that case, and deleting null does nothing.
  ~TestSubview() override { delete mView.data(); }

  QWidget* getSubview() override {
    // Made on first use and then kept, so repeated calls return the same pointer and the tests can
    // compare it with shownView().
    if (!mView) mView = new QLabel(QString::fromStdString(currentWinCode()));
    return mView;
  }
  void onShiftIn() override { mCalls.push_back("in " + currentWinCode()); }
  bool readyToNextWindow() override { return ready ? ready() : true; }
  void onShiftOut() override { mCalls.push_back("out " + currentWinCode()); }
  std::optional<std::string> nextWinCode() override {
    std::optional<std::string_view> next = TAVONextWinCode(currentWinCode(), mFacts);
    return next ? std::optional<std::string>(*next) : std::nullopt;
  }
  void showResultAtSubview(const TAVOWorkResult& result) override {
    // The result is stored before the progress dialog is closed, because the code waiting in
    // runProgress reads lastResult as soon as it resumes.
    mCalls.push_back("result " + currentWinCode());
    lastResult = result;
    window().closeProgress();
  }

  // Stands in for the screen's check before it is left; while empty, the screen may be left.
  std::function<bool()> ready;
  std::optional<TAVOWorkResult> lastResult;

 private:
  QPointer<QWidget> mView;
  const TAVOFlowFacts& mFacts;
  Calls& mCalls;
};

// A sleeper that holds every sleep until the test opens it, and records the sleeps.
class GatedClock : public SteadyClock {
 public:
  // Installs itself as the process clock and keeps the one it replaces, so a test must create it
  // before the pause it wants to hold.
  GatedClock() : mPrevious(setClock(this)) {}
  ~GatedClock() override {
    // Opens before the old clock is put back, so that a thread held in sleepFor is released rather
    // than left waiting.
    open();
    setClock(mPrevious);
  }
  void sleepFor(Duration d) override {
    std::unique_lock lock(mMutex);
    // Recorded before the wait, so the test can see a sleep that is still being held. The wait
    // gives up the mutex, which lets sleeps() and open() run meanwhile.
    mSleeps.push_back(d);
    mCv.wait(lock, [this] { return mOpen; });
  }
  void open() {
    std::lock_guard lock(mMutex);
    // The gate stays open, so later sleeps are recorded and return without waiting.
    mOpen = true;
    mCv.notify_all();
  }
  std::vector<Duration> sleeps() {
    // Returns a copy made under the lock, since the background thread may be appending.
    std::lock_guard lock(mMutex);
    return mSleeps;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mCv;
  bool mOpen = false;
  std::vector<Duration> mSleeps;
  Clock* mPrevious;
};

// Gives each test a shown window with one TestSubview per entry of kTAVOScreens. Its services
// record what the window asks for instead of doing it, so a test goes on after the window has
// ended the program and can check the status.
class TAVOWindowTest : public testing::Test {
 protected:
  // Tests that loop over cases call this again for each case, so it clears every record of the
  // case before. Facts are cleared too and have to be set after it.
  void SetUp() override {
    Bundle::setMainPath(TAVO_BUNDLE);
    facts = {};
    calls.clear();
    statuses.clear();
    opened.clear();
    shown.clear();
    answer = nullptr;
    screens.clear();
    TAVOWindow::Services services;
    services.terminate = [this](int status) { statuses.push_back(status); };
    services.openFile = [this](const std::string& path) {
      opened.push_back(path);
      return true;
    };
    services.computerWiFiInformation = [] { return std::optional<Dict>(); };
    // The dialog lives only as long as the window's run of it, so its texts are copied here. That
    // happens before answer is called.
    services.dialogShown = [this](QDialog& dialog) {
      ShownDialog d{dialog.windowTitle(), {}, {}, dialog.findChild<QProgressBar*>() != nullptr};
      if (auto* w = dynamic_cast<TAVODialogWindow*>(&dialog)) {
        d.text = w->shownText();
        // The ampersand that marks a button's mnemonic is removed, so titles compare equal to
        // plain texts.
        for (QAbstractButton* b : w->buttons()) d.buttons << b->text().remove('&');
      } else if (auto* label = dialog.findChild<QLabel*>("dialogText")) {
        d.text = label->text();
      }
      shown.push_back(d);
      if (answer) answer(dialog);
    };
    window = std::make_unique<TAVOWindow>(services);
    window->initMainWindow([this](TAVOWindowAccess& access) {
      std::vector<std::unique_ptr<TAVOSubview>> subviews;
      for (const TAVOScreenInfo& info : kTAVOScreens) {
        auto s = std::make_unique<TestSubview>(info.windowCode, access, facts, calls);
        // Borrowed pointers: the window owns the screens, and these are valid only until it is
        // reset or replaced.
        screens[std::string(info.windowCode)] = s.get();
        subviews.push_back(std::move(s));
      }
      return subviews;
    });
    // The window does not connect its own buttons, so without these lines clicks would do nothing.
    QObject::connect(window->nextButton(), &QPushButton::clicked, [this] { window->decorateNextWindow(); });
    QObject::connect(window->backButton(), &QPushButton::clicked, [this] { window->decoratePreWindow(); });
    QObject::connect(window->cancelButton(), &QPushButton::clicked, [this] { window->cancelSetting(); });
    QObject::connect(window->helpButton(), &QPushButton::clicked, [this] { window->showHelp(); });
    window->show();
  }
  void TearDown() override {
    // The window goes first, while the bundle path it reads its texts from is still set.
    window.reset();
    Bundle::setMainPath("");
  }

  // Enters code and waits until its pause has passed.
  void start(std::string_view code) {
    window->decorateWindowWithWinCode(code);
    settle();
  }
  // A pause begins inside the call that shows the screen, so waiting right after that call cannot
  // miss it. A queued screen starts its own pause within the same endPause call, so this returns
  // only when the queued screens are entered too. With no pause running it returns at once.
  void settle() { ASSERT_TRUE(QTest::qWaitFor([this] { return !window->pausing(); }, 5000)); }
  void press(QPushButton* button) {
    // A failed assertion leaves only this helper, not the test that called it. The check is needed
    // because a click on a disabled or hidden button would do nothing and be hard to tell from a
    // refusal.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  std::string current() const { return window->flow().currentCode(); }
  std::vector<std::string> history() const { return window->flow().history(); }

  TAVOFlowFacts facts;
  Calls calls;
  std::vector<int> statuses;
  std::vector<std::string> opened;
  // The dialogs as they were shown.
  struct ShownDialog {
    QString windowTitle;
    QString text;
    QStringList buttons;
    bool progress = false;
  };
  std::vector<ShownDialog> shown;
  std::function<void(QDialog&)> answer;
  std::map<std::string, TestSubview*> screens;
  std::unique_ptr<TAVOWindow> window;
};

// Answers the dialog shown next: presses its button at index, or Escape when index is -1.
std::function<void(QDialog&)> pressDialogButton(int index) {
  // The hook runs before the dialog's event loop, so the press is queued and carried out by that
  // loop. Pressed directly, the dialog would finish before exec and then stay open. With the
  // dialog as context, the call is dropped if the dialog is destroyed first.
  return [index](QDialog& dialog) {
    QMetaObject::invokeMethod(
        &dialog,
        [d = QPointer<QDialog>(&dialog), index] {
          if (!d) return;
          auto* w = dynamic_cast<TAVODialogWindow*>(d.data());
          // The progress dialog is not a TAVODialogWindow and has no buttons to index here, so it
          // gets Escape whatever the index.
          if (index < 0 || !w) {
            QTest::keyClick(d, Qt::Key_Escape);
          } else {
            w->buttons().at(static_cast<std::size_t>(index))->click();
          }
        },
        Qt::QueuedConnection);
  };
}

// Show enters a screen by its code, for screens that are reached other than by Next.
enum class Step { Next, Back, Show };

struct FlowCase {
  const char* name;
  std::string_view first;
  TAVOFlowFacts facts;
  // Each step, the code it names (Show only) and the screen shown after it.
  std::vector<std::tuple<Step, std::string_view, std::string_view>> steps;
};

// Follows the transition table from the list. Security class 1 goes straight to TAVO401, class 3
// to TAVO303 or, without enterprise support, to TAVO302. From TAVO303, authentication 2 leads to
// TAVO401, 7 goes through TAVO305 first, and 15 through TAVO304 and TAVO305.
TEST_F(TAVOWindowTest, EveryTransitionThroughTheButtons) {
  const TAVOFlowFacts open{.securityClass = 1, .networkEncryption = 1};
  const TAVOFlowFacts enterprise{.securityClass = 3, .enterpriseSupport = true};
  const TAVOFlowFacts personal{.securityClass = 2, .networkEncryption = 2};
  const std::vector<FlowCase> cases = {
      {"welcome to the list", "TAVO101", {}, {{Step::Next, "", "TAVO301"}}},
      {"open network", "TAVO301", open, {{Step::Next, "", "TAVO401"}}},
      {"enterprise network", "TAVO301", enterprise, {{Step::Next, "", "TAVO303"}}},
      {"enterprise network, machine without it", "TAVO301",
       {.securityClass = 3},
       {{Step::Next, "", "TAVO302"}}},
      {"key", "TAVO301", personal, {{Step::Next, "", "TAVO302"}, {Step::Next, "", "TAVO401"}}},
      {"advanced search then methods 7", "TAVO301",
       {.authentication = 7},
       {{Step::Show, "TAVO306", "TAVO306"},
        {Step::Next, "", "TAVO303"},
        {Step::Next, "", "TAVO305"},
        {Step::Next, "", "TAVO401"}}},
      {"methods 1 to 3", "TAVO303", {.authentication = 2}, {{Step::Next, "", "TAVO401"}}},
      {"enterprise methods", "TAVO303",
       {.authentication = 15},
       {{Step::Next, "", "TAVO304"}, {Step::Next, "", "TAVO305"}, {Step::Next, "", "TAVO401"}}},
      {"address and back to the confirmation", "TAVO401", {},
       {{Step::Show, "TAVO402", "TAVO402"}, {Step::Next, "", "TAVO401"}}},
      {"failure report then the list", "TAVO401", {},
       {{Step::Next, "", "TAVO403"}, {Step::Next, "", "TAVO301"}}},
      {"computer's settings used", "TAVO301",
       {.useComputerSettings = true},
       {{Step::Show, "TAVO202", "TAVO202"}, {Step::Next, "", "TAVO403"}}},
      {"another network than the computer's", "TAVO301", {},
       {{Step::Show, "TAVO202", "TAVO202"}, {Step::Next, "", "TAVO301"}}},
      {"back to the screen before", "TAVO301", personal,
       {{Step::Next, "", "TAVO302"}, {Step::Back, "", "TAVO301"}}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Has to follow SetUp, which resets the facts. The screens already refer to this object, so
    // the assignment reaches them.
    facts = c.facts;
    start(c.first);
    for (const auto& [step, code, expected] : c.steps) {
      if (step == Step::Next) press(window->nextButton());
      if (step == Step::Back) press(window->backButton());
      if (step == Step::Show) {
        window->showScreen(code);
        settle();
      }
      EXPECT_EQ(current(), expected);
      ASSERT_NE(window->subview(expected), nullptr);
      // The history, the view and the title are changed by separate steps of the window, so each
      // is checked on its own.
      EXPECT_EQ(window->shownView(), window->subview(expected)->getSubview());
      EXPECT_EQ(window->titleLine()->text(), window->subview(expected)->title());
    }
    EXPECT_TRUE(statuses.empty());
    TearDown();
  }
}

TEST_F(TAVOWindowTest, EnteringAScreenPausesWithoutTakingInput) {
  // Replaces the clock only after the fixture is built and before the first screen is shown, so
  // the first recorded sleep is that of TAVO302.
  GatedClock gate;
  window->decorateWindowWithWinCode("TAVO302");
  // The view is there at once; its entry waits for the pause, and the buttons take nothing.
  EXPECT_EQ(window->shownView(), window->subview("TAVO302")->getSubview());
  EXPECT_TRUE(window->pausing());
  // These clicks are real mouse events and are dropped by the window's event filter. Had Cancel
  // got through, a dialog would be in shown.
  QTest::mouseClick(window->nextButton(), Qt::LeftButton);
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  window->showScreen("TAVO401");  // a screen shown meanwhile follows the pause
  QApplication::processEvents();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(current(), "TAVO302");
  // The sleep starts on a background thread, so its record may come a little later than the call
  // that caused it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.sleeps().size() == 1; }));
  EXPECT_EQ(gate.sleeps()[0], milliseconds(100));

  gate.open();
  // Both conditions are needed: an entry is recorded before its pause ends, so two calls alone
  // would not mean that input is taken again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2 && !window->pausing(); }));
  EXPECT_EQ(calls, (Calls{"in TAVO302", "in TAVO401"}));
  EXPECT_EQ(history(), (std::vector<std::string>{"TAVO302", "TAVO401"}));
}

TEST_F(TAVOWindowTest, NextStaysWhenTheScreenMayNotBeLeft) {
  start("TAVO302");
  screens["TAVO302"]->ready = [] { return false; };
  // The refusal comes before onShiftOut, so no "out TAVO302" is recorded.
  press(window->nextButton());
  EXPECT_EQ(current(), "TAVO302");
  EXPECT_EQ(calls, (Calls{"in TAVO302"}));
}

TEST_F(TAVOWindowTest, HistoryEdgeCases) {
  // Back on the list with nothing before it, or after the computer's settings or a failure,
  // ends the program with status 3.
  struct BackExit {
    std::vector<std::string_view> path;  // the screens entered, the last being the list
    std::optional<std::string_view> backTo;
  };
  // What counts is the screen directly before the list. After TAVO202 the program ends even though
  // TAVO101 lies further back, while after TAVO302 Back returns to it.
  const std::vector<BackExit> cases = {
      {{"TAVO301"}, std::nullopt},
      {{"TAVO101", "TAVO301"}, "TAVO101"},
      {{"TAVO202", "TAVO301"}, std::nullopt},
      {{"TAVO101", "TAVO202", "TAVO301"}, std::nullopt},
      {{"TAVO401", "TAVO403", "TAVO301"}, std::nullopt},
      {{"TAVO101", "TAVO301", "TAVO302", "TAVO301"}, "TAVO302"},
  };
  for (const BackExit& c : cases) {
    SCOPED_TRACE(c.path.size());
    SetUp();
    for (std::string_view code : c.path) start(code);
    // Drops the entries made while the path was walked, so that what is left comes from going
    // back.
    calls.clear();
    window->decoratePreWindow();
    if (c.backTo) {
      EXPECT_TRUE(statuses.empty());
      EXPECT_EQ(current(), *c.backTo);
      EXPECT_EQ(window->shownView(), window->subview(*c.backTo)->getSubview());
    } else {
      EXPECT_EQ(statuses, std::vector<int>{3});
      EXPECT_TRUE(window->exiting());
    }
    // Going back never runs a screen's entry or exit again.
    EXPECT_TRUE(calls.empty());
    TearDown();
  }
}

TEST_F(TAVOWindowTest, TheAddressScreenLeavesOneConfirmationBehind) {
  facts = {.securityClass = 2, .networkEncryption = 2};
  start("TAVO301");
  press(window->nextButton());  // the key
  press(window->nextButton());  // the confirmation
  window->showScreen("TAVO402");
  settle();
  press(window->nextButton());
  // The confirmation was entered twice, before and after TAVO402, yet the history holds it once
  // and TAVO402 not at all. Back therefore leads to the key and not to the address screen.
  EXPECT_EQ(history(), (std::vector<std::string>{"TAVO301", "TAVO302", "TAVO401"}));
  press(window->backButton());
  EXPECT_EQ(current(), "TAVO302");
  EXPECT_EQ(window->titleLine()->text(), window->subview("TAVO302")->title());
}

TEST_F(TAVOWindowTest, ButtonsFollowTheScreenFlags) {
  start("TAVO101");
  EXPECT_TRUE(window->backButton()->isHidden());
  EXPECT_TRUE(window->helpButton()->isHidden());
  EXPECT_FALSE(window->nextButton()->isHidden());
  press(window->nextButton());
  for (QPushButton* b : {window->backButton(), window->nextButton(), window->cancelButton(),
                         window->helpButton()}) {
    EXPECT_FALSE(b->isHidden());
  }
  TestSubview* list = screens["TAVO301"];
  // Changing a flag alone does not touch the button; updateMainWindow brings the flags to the
  // window.
  list->nextButton.enable = false;
  list->updateMainWindow();
  EXPECT_FALSE(window->nextButton()->isEnabled());
  // A disabled Next takes no Enter either; Enter that no control takes presses Next.
  window->setFocus();
  // The focus is on the window itself, so Enter falls to Next. Next is disabled, no click follows,
  // and settle returns at once.
  QTest::keyClick(window.get(), Qt::Key_Return);
  settle();
  EXPECT_EQ(current(), "TAVO301");
  list->nextButton.enable = true;
  list->updateMainWindow();
  QTest::keyClick(window.get(), Qt::Key_Return);
  settle();
  EXPECT_EQ(current(), "TAVO302");
}

struct DialogCase {
  TAVODialog dialog;
  int button;  // index, -1 for Escape
  TAVODialogOutcome outcome;
  std::vector<int> statuses;
};

TEST_F(TAVOWindowTest, DialogOutcomes) {
  using O = TAVODialogOutcome;
  // Escape counts as the harmless answer: back to the wizard, or Abort for the unencrypted
  // network, the same as its second button. Only ExitCancelled ends the program, with status 2.
  const std::vector<DialogCase> cases = {
      {TAVODialog::Cancel9901, 0, O::BackToWizard, {}},
      {TAVODialog::Cancel9901, 1, O::ExitCancelled, {2}},
      {TAVODialog::Cancel9901, -1, O::BackToWizard, {}},
      {TAVODialog::Unencrypted9902, 0, O::Proceed, {}},
      {TAVODialog::Unencrypted9902, 1, O::Abort, {}},
      {TAVODialog::Unencrypted9902, -1, O::Abort, {}},
      {TAVODialog::USBError9903, 0, O::BackToWizard, {}},
      {TAVODialog::USBError9903, -1, O::BackToWizard, {}},
      {TAVODialog::InvalidKey9904, 0, O::BackToWizard, {}},
      {TAVODialog::NoWirelessOption9906, -1, O::BackToWizard, {}},
  };
  for (const DialogCase& c : cases) {
    // One number names the case: a dialog of value 2 gives 20 for its first button, 21 for the
    // second and 19 for Escape.
    SCOPED_TRACE(static_cast<int>(c.dialog) * 10 + c.button);
    SetUp();
    start("TAVO301");
    answer = pressDialogButton(c.button);
    // Returns only after the queued press has been handled, so the outcome and statuses can be
    // checked at once.
    EXPECT_EQ(window->runDialog(c.dialog, 1, "Guest"), c.outcome);
    EXPECT_EQ(statuses, c.statuses);
    ASSERT_EQ(shown.size(), 1u);
    TearDown();
  }
}

TEST_F(TAVOWindowTest, CancelButtonAsksBeforeTheProgramEnds) {
  start("TAVO302");
  answer = pressDialogButton(0);  // resume
  press(window->cancelButton());
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(current(), "TAVO302");
  answer = pressDialogButton(1);  // exit
  press(window->cancelButton());
  EXPECT_EQ(statuses, std::vector<int>{2});
  // Once ending, the window runs nothing more.
  answer = nullptr;
  // No answer is set, so a dialog that did open would block the test here. The count of two below
  // shows that none did.
  EXPECT_EQ(window->runDialog(TAVODialog::USBError9903), TAVODialogOutcome::Abort);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(TAVOWindowTest, DialogTextsComeFromTheStringTable) {
  start("TAVO301");
  answer = pressDialogButton(0);
  window->runDialog(TAVODialog::Unencrypted9902, 0, "Guest");
  ASSERT_EQ(shown.size(), 1u);
  // The network name follows its label on the same line after one space, while the other parts
  // each take a line of their own.
  QString expected = window->text("WS05060010") + "\n" + window->text("WS05060040") + " Guest\n" +
                     window->text("WS05060020") + "\n" + window->text("WS05060021") + "\n" +
                     window->text("WS05060030");
  EXPECT_EQ(shown[0].text, expected);
  EXPECT_EQ(shown[0].windowTitle, window->text("WS01000010"));
  EXPECT_EQ(shown[0].buttons, QStringList({window->text("WS99010010"), window->text("WS99010020")}));
}

TEST_F(TAVOWindowTest, ANetworkNameInADialogIsPlainText) {
  start("TAVO301");
  std::vector<std::pair<QString, Qt::TextFormat>> labels;
  // The labels are read while the dialog exists. The inner call then queues the press; without it
  // the dialog would stay open.
  answer = [&](QDialog& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
      labels.emplace_back(label->text(), label->textFormat());
    pressDialogButton(0)(dialog);
  };
  // A label left to detect the format itself would show this name as a heading and hide the tags.
  window->runDialog(TAVODialog::Unencrypted9902, 0, "<h1>FREE WIFI</h1>");
  ASSERT_FALSE(labels.empty());
  bool named = false;
  for (const auto& [text, format] : labels) {
    EXPECT_EQ(format, Qt::PlainText) << text.toStdString();
    named = named || text.endsWith(" <h1>FREE WIFI</h1>");
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(window->findChild<QLabel*>("mMainWindowTitle")->textFormat(), Qt::PlainText);
}

TEST_F(TAVOWindowTest, EveryWindowAndDialogTextIsShipped) {
  std::vector<std::string_view> keys = {"WS01000010", "WS99010010", "WS99010020", "WS99010030",
                                        "WS99010040", "WS99010050", "WS99010060", "WS99010090"};
  auto add = [&](const TAVODialogContent& c) {
    // An empty key means the dialog has no such part, so it is not looked up.
    for (std::string_view k : {c.windowTitleKey, c.titleKey, c.subtitleKey, c.labelKey})
      if (!k.empty()) keys.push_back(k);
    for (const TAVOTextPart& p : c.text) keys.push_back(p.key);
    for (const TAVODialogButton& b : c.buttons) keys.push_back(b.titleKey);
  };
  for (TAVODialog d : {TAVODialog::Cancel9901, TAVODialog::Unencrypted9902,
                       TAVODialog::USBError9903, TAVODialog::NoWirelessOption9906})
    add(TAVODialogContentFor(d));
  // The invalid key dialog chooses its content by code, so each of the three codes is collected.
  for (int code : {0, 1, 2}) add(TAVODialogContentFor(TAVODialog::InvalidKey9904, code));
  for (std::string_view w : {"TAVO301", "TAVO401"})
    add(TAVODialogContentFor(TAVODialog::Progress9905, 0, w));
  for (std::string_view key : keys) {
    // A lookup that gives back the key itself is taken as a text missing from the string table.
    EXPECT_NE(window->text(key).toStdString(), key) << key;
  }
}

TEST_F(TAVOWindowTest, DialogsArePlacedOverTheWindowAndKeptOnTheScreen) {
  start("TAVO301");
  std::vector<QRect> frames;
  answer = [&](QDialog& d) {
    frames.push_back(d.frameGeometry());
    pressDialogButton(0)(d);
  };
  window->move(100, 80);
  QApplication::processEvents();
  // Taken at the first position, but its vertical centre serves for the second dialog too, because
  // only x changes between them.
  const QRect w = window->frameGeometry();
  window->runDialog(TAVODialog::USBError9903);
  // The window is 620 wide, so at x = -400 its centre lies near -90. A centred dialog would begin
  // left of the screen, and its x is expected to be held at 0.
  window->move(-400, 80);
  QApplication::processEvents();
  window->runDialog(TAVODialog::USBError9903);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_NEAR(frames[0].center().x(), w.center().x(), 1);
  EXPECT_NEAR(frames[0].center().y(), w.center().y(), 1);
  EXPECT_EQ(frames[1].x(), 0);
  EXPECT_NEAR(frames[1].center().y(), w.center().y(), 1);
}

TEST_F(TAVOWindowTest, ProgressRunEndsWithTheWorkersResult) {
  facts = {.securityClass = 2, .networkEncryption = 2};
  start("TAVO302");
  TestSubview* confirmation = screens["TAVO401"];
  press(window->nextButton());
  ASSERT_EQ(current(), "TAVO401");
  bool refusedMeanwhile = false;
  // The whole wait happens inside Next: runProgress blocks in its event loop, the thread posts the
  // result after 50 ms, showResultAtSubview closes the dialog, and the stored result makes this
  // return true so that the wizard goes on to TAVO403.
  confirmation->ready = [&] {
    // The worker's result reaches the screen during the progress dialog's run.
    std::thread([confirmation] {
      std::this_thread::sleep_for(milliseconds(50));
      dispatchMain([confirmation] {
        confirmation->showResultAtSubview(TAVOWorkResult{std::nullopt, 7});
      });
    }).detach();
    // Runs inside the progress dialog's event loop. click() emits the signal without any mouse
    // event, so neither the modal dialog nor the event filter stops it; the refusal comes from
    // takesInput.
    QTimer::singleShot(0, [&] {
      window->nextButton()->click();
      window->backButton()->click();
      refusedMeanwhile = window->progressRunning() && window->flow().currentCode() == "TAVO401";
    });
    window->runProgress("TAVO401");
    return confirmation->lastResult.has_value();
  };
  // Returns only after the progress run is over and the next screen has been entered.
  press(window->nextButton());
  EXPECT_TRUE(refusedMeanwhile);
  EXPECT_FALSE(window->progressRunning());
  ASSERT_TRUE(confirmation->lastResult);
  EXPECT_EQ(confirmation->lastResult->status, 7);
  EXPECT_EQ(current(), "TAVO403");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, window->text("WS08010010"));
  EXPECT_TRUE(shown[0].progress);
}

TEST_F(TAVOWindowTest, AcceptedDuringTheProgressEndsTheProgramThere) {
  start("TAVO401");
  TestSubview* confirmation = screens["TAVO401"];
  confirmation->ready = [&] {
    // exitWith closes the progress dialog itself, so runProgress returns although no result came.
    dispatchMain([this] { window->exitWith(TAVOExitReason::SettingAccepted); });
    window->runProgress("TAVO401");
    // True would let the wizard move on. The window's check for the end, made right after this
    // returns, stops it before onShiftOut.
    return true;
  };
  press(window->nextButton());
  EXPECT_EQ(statuses, std::vector<int>{1});
  // Nothing after the end: the screen is not left.
  EXPECT_EQ(current(), "TAVO401");
  EXPECT_EQ(calls, (Calls{"in TAVO401"}));
}

TEST_F(TAVOWindowTest, ClosingTheWindowEndsTheProgramTheOrdinaryWay) {
  start("TAVO301");
  // Goes through closeEvent, which accepts the event and ends with the WindowClosed reason, status
  // 0.
  window->close();
  EXPECT_EQ(statuses, std::vector<int>{0});
}

TEST_F(TAVOWindowTest, HelpPagesOfTheStagedBundle) {
  for (const TAVOScreenInfo& info : kTAVOScreens) {
    if (info.helpFile.empty()) continue;
    SCOPED_TRACE(info.windowCode);
    // Emptied for each screen, so that exactly one opened page can be expected below.
    opened.clear();
    start(info.windowCode);
    if (info.needHelpButton) {
      press(window->helpButton());
    } else {
      // The screen has a page but no Help button, so the handler is called directly.
      window->showHelp();
    }
    ASSERT_EQ(opened.size(), 1u);
    // helpFile brings its own leading slash, so it is appended to the folder as it is.
    EXPECT_EQ(opened[0], std::string(TAVO_BUNDLE) + "/Resources/HelpFile.bundle/Resources/eng" +
                             std::string(info.helpFile));
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[0]));
    // The folder a localization without help falls back on holds the same page.
    EXPECT_TRUE(std::filesystem::is_regular_file(
        TAVOHelpFilePath(Bundle::main().resourcesPath(), TAVOHelpLanguageFolder("xx"),
                         info.helpFile)));
  }
  for (std::string_view page : {"/help_howto_ssid.html", "/help_howto_networkkey.html"}) {
    window->showHelpWithFileName(page);
    EXPECT_TRUE(std::filesystem::is_regular_file(opened.back())) << page;
  }
}

// The three Ctrl cases each change or read the selection. Ctrl with Shift must leave both the text
// and the clipboard as they were.
TEST(TAVOTextField, ControlAloneEdits) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;       // the field afterwards
    QString clipboard;  // the clipboard afterwards
  };
  // The field holds "abc def" with "def" selected; the clipboard holds "XY".
  const std::vector<Case> cases = {
      {Qt::Key_C, Qt::ControlModifier, "abc def", "def"},
      {Qt::Key_X, Qt::ControlModifier, "abc ", "def"},
      {Qt::Key_V, Qt::ControlModifier, "abc XY", "XY"},
      {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "abc def", "XY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    TAVOTextField field;
    field.show();
    field.setText("abc def");
    // Position 4 is the "d" of "abc def", and a length of 3 selects "def".
    field.setSelection(4, 3);
    // Set again for each case, because copy and cut leave "def" on the clipboard.
    QApplication::clipboard()->setText("XY");
    QTest::keyClick(&field, c.key, c.modifiers);
    EXPECT_EQ(field.text(), c.text);
    EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
  }
  // Select all changes neither text nor clipboard, so it is checked apart, by the selection, on a
  // field that starts with none.
  TAVOTextField field;
  field.show();
  field.setText("abc def");
  QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(field.selectedText(), "abc def");
}

}  // namespace
}  // namespace vt
