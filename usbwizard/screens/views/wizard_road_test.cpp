// The real wizard window with the real screens, offscreen: the road of a user who picks a WPA2
// network, types its key and confirms, first refused by the machine with a report code, then
// accepted. The scan and setting workers are stood in for by queued results, which reach the
// screen through the progress dialog's run as the main controller's do.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <deque>

#include "foundation/bundle.h"
#include "foundation/notification_center.h"
#include "gui/qt_texts.h"
#include "usbwizard/screens/views/screen_factory.h"
#include "usbwizard/window/tavo_window.h"

namespace vt {
namespace {

// Builds one scan record. Only the five arguments vary, so two networks made with the same last
// four differ in nothing but their name.
Dict accessPoint(const std::string& name, const std::string& securityClass,
                 const std::string& encryptionClass, const std::string& auth,
                 const std::string& enc) {
  return Dict{{"LAP", "VAP"},
              {"458848.*", name},
              {"458850.*", "1"},
              {"458851.*", "6"},
              {"458852.*", "3"},
              {"458853.*", securityClass},
              {"458854.*", encryptionClass},
              {"459713.*", auth},
              {"459714.*", enc},
              {"459884.*", "1"}};
}

// The fixture plays the part of the controller: it moves the window when a button is clicked and
// answers the screens' notifications. A test must queue one entry in statusAnswers for each
// setting run before that run starts.
class TAVOWizardRoadTest : public testing::Test {
 protected:
  void SetUp() override {
    Bundle::setMainPath(TAVO_BUNDLE);
    TAVOWindow::Services services;
    // Records the status instead of ending the process, so the test can go on and check it.
    services.terminate = [this](int status) { statuses.push_back(status); };
    services.openFile = [](const std::string&) { return true; };
    services.computerWiFiInformation = [] { return std::optional<Dict>(); };
    // Any dialog but the progress is unexpected here: noted, and closed so that nothing waits.
    services.dialogShown = [this](QDialog& dialog) {
      // The progress dialog is told apart by its QProgressBar child, and it must stay open because
      // the results are delivered while it runs.
      if (dialog.findChild<QProgressBar*>()) return;
      dialogs.push_back(dialog.windowTitle());
      // Queued, so the reject runs from the event loop after this callback has returned; the
      // QPointer covers a dialog that is gone by then.
      QMetaObject::invokeMethod(
          &dialog,
          [d = QPointer<QDialog>(&dialog)] {
            if (d) d->reject();
          },
          Qt::QueuedConnection);
    };
    window = std::make_unique<TAVOWindow>(services);
    window->initMainWindow(TAVOMakeSubviews);
    QObject::connect(window->nextButton(), &QPushButton::clicked,
                     [this] { window->decorateNextWindow(); });
    QObject::connect(window->backButton(), &QPushButton::clicked,
                     [this] { window->decoratePreWindow(); });
    // Both notifications share one handler, which tells them apart by name. The fixture itself is
    // the observer, the same pointer TearDown hands to removeObserver.
    for (std::string_view name : {kTAVOScanNotification, kTAVOSettingNotification}) {
      NotificationCenter::defaultCenter().addObserver(this, std::string(name),
                                                      [this](const Notification& n) { work(n); });
    }
    window->show();
  }
  // The observer goes before the window, because work reads the window and must not be called
  // while it is being destroyed.
  void TearDown() override {
    NotificationCenter::defaultCenter().removeObserver(this);
    window.reset();
    Bundle::setMainPath("");
  }

  // The worker: the next queued result, handed to the asking screen on the GUI thread.
  void work(const Notification& n) {
    // The cast from void* neither checks nor adjusts the address, so the poster must pass a
    // pointer to the TAVOSubview itself.
    auto* screen = static_cast<TAVOSubview*>(const_cast<void*>(n.object));
    TAVOWorkResult result;
    if (n.name == kTAVOScanNotification) {
      ++scans;
      result.networks = scanAnswer;
    } else {
      // A copy taken at the moment of sending, so it still shows what was sent after the screens
      // start their settings afresh.
      sentSettings.push_back(window->settingInfo().userSettings);
      // Calling front on an empty deque is undefined, hence the need for one queued status per
      // run.
      result.status = statusAnswers.front();
      statusAnswers.pop_front();
    }
    QMetaObject::invokeMethod(
        qApp, [screen, result] { screen->showResultAtSubview(result); }, Qt::QueuedConnection);
  }

  // Waits until the screen of code is current and entered.
  void waitFor(std::string_view code) {
    // The code alone is not enough, since it can already name the new screen while the window is
    // still pausing. A failed ASSERT here leaves only this helper, and the test body goes on.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->flow().currentCode() == code && !window->pausing(); }, 5000))
        << code;
    QCoreApplication::processEvents();
  }
  void press(QPushButton* button) {
    // A simulated click on a disabled button does nothing, which would show up only later as a
    // timeout; this names the button at once.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QWidget* currentView() {
    return window->findChild<QStackedWidget*>("mMainWindowView")->currentWidget();
  }

  // Four records go in, but the test expects two rows with Home first. The first record has none
  // of accessPoint's keys, and SETUP and Lobby differ only in name.
  Array scanAnswer{Value(Dict{{"Auth", "7"}, {"458971.2", "00-80-77-0A-0B-0C"}}),
                   Value(accessPoint("Home", "2", "3", "3", "4")),
                   Value(accessPoint("SETUP", "1", "1", "1", "1")),
                   Value(accessPoint("Lobby", "1", "1", "1", "1"))};
  std::deque<std::int32_t> statusAnswers;
  int scans = 0;
  std::vector<TAVOUserSettings> sentSettings;
  std::vector<int> statuses;
  std::vector<QString> dialogs;
  std::unique_ptr<TAVOWindow> window;
};

TEST_F(TAVOWizardRoadTest, RefusedThenAccepted) {
  // Status 5 makes the first setting run end on the failure screen, and 0 lets the second one
  // through to terminate.
  statusAnswers = {5, 0};
  window->decorateWindowWithWinCode("TAVO301");
  waitFor("TAVO301");
  ASSERT_TRUE(QTest::qWaitFor([&] { return scans == 1; }, 5000));
  auto* table = currentView()->findChild<QTableWidget*>("networkTable");
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 2; }, 5000));
  EXPECT_EQ(table->item(0, 1)->text(), "Home");
  EXPECT_EQ(window->findChild<QLabel*>("mMainWindowTitle")->text(),
            gui::localizedQString("WS05040010"));

  // No row is clicked before this, yet Home is the network sent in the end, so the list must start
  // with its first row chosen.
  press(window->nextButton());
  waitFor("TAVO302");
  // Back shows the list as it was, without a new scan.
  press(window->backButton());
  waitFor("TAVO301");
  EXPECT_EQ(scans, 1);
  press(window->nextButton());
  waitFor("TAVO302");
  // This pointer and table are used again after the refusal. That works because a screen builds
  // its widget once and returns the same one on later visits.
  auto* key = currentView()->findChild<QLineEdit*>("networkKey");
  EXPECT_FALSE(window->nextButton()->isEnabled());
  // Thirteen characters, within the 8 to 63 that a WPA passphrase may have; the empty field before
  // it must keep Next disabled.
  QTest::keyClicks(key, "correct horse");
  EXPECT_TRUE(window->nextButton()->isEnabled());
  press(window->nextButton());
  waitFor("TAVO401");

  press(window->nextButton());
  waitFor("TAVO403");
  EXPECT_TRUE(currentView()
                  ->findChild<QLabel*>("failureText")
                  ->text()
                  .startsWith(gui::localizedQString("WS46000530")));
  // Qt marks a button's shortcut letter with '&' inside its text, so the mark is removed before
  // comparing.
  EXPECT_EQ(window->nextButton()->text().remove('&'), gui::localizedQString("WS99010150"));
  press(window->nextButton());
  waitFor("TAVO301");
  ASSERT_TRUE(QTest::qWaitFor([&] { return scans == 2; }, 5000)) << "the list scans again";
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 2; }, 5000));

  press(window->nextButton());
  waitFor("TAVO302");
  EXPECT_EQ(key->text(), "") << "the settings started afresh";
  QTest::keyClicks(key, "correct horse");
  press(window->nextButton());
  waitFor("TAVO401");
  press(window->nextButton());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !statuses.empty(); }, 5000));
  // Exactly one call, with the window's own status 1; the setting result that led to it was 0.
  EXPECT_EQ(statuses, std::vector<int>{1});
  ASSERT_EQ(sentSettings.size(), 2u);
  // Both runs must send the same settings, although the key was typed anew for the second. The 3
  // and 4 match the last two arguments of Home's record.
  for (const TAVOUserSettings& sent : sentSettings) {
    EXPECT_EQ(sent.ssid, "Home");
    EXPECT_EQ(sent.networkKey, "correct horse");
    EXPECT_EQ(sent.authentication, 3);
    EXPECT_EQ(sent.encryption, 4);
    EXPECT_EQ(sent.wlanCommMode, 1);
  }
  EXPECT_TRUE(dialogs.empty());
}

}  // namespace
}  // namespace vt
