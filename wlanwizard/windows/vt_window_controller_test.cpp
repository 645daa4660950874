/*
 * Tests the wizard's window controller by building it, moving it between windows and reading back
 * the state of its widgets. The fixture's make() returns a controller that is already on screen,
 * and the tests move it through the history calls, through button clicks, or by setting a window
 * code and then calling displayWindow(), which brings up that code's view. Button presses are
 * observed as notifications gathered in pushed_, and the assistant's results are fed in by posting
 * its reports. The main bundle path and the default notification center outlive a single test, so
 * the fixture sets or clears them around each one.
 */
#include "wlanwizard/windows/vt_window_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include "foundation/bundle.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "sim/fake/fake_wifi.h"
#include "wlanwizard/flow/window_codes.h"
#include "wlanwizard/flow/wlan_assistant_starter.h"

namespace vt {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using std::chrono::seconds;

// The staged wizard's bundle gives the layout, the English texts and the pictures.
class WindowControllerTest : public ::testing::Test {
 protected:
  // The path has to be in place before make() runs, because make() hands Bundle::main() to the
  // wizard info.
  void SetUp() override { Bundle::setMainPath(std::string(MEDIUM_PATH) + "/Utilities/Skyloom"); }
  void TearDown() override {
    // The observers added by record() capture this fixture, which is destroyed after the test; one
    // left behind would be called with a dangling pointer.
    NotificationCenter::defaultCenter().removeObserver(this);
    Bundle::setMainPath("");
  }

  // Returns null when initWithWizInfo() fails, so callers assert the pointer before using it. With
  // installer set, the flow is the one started from the installer; withMacNetwork decides whether
  // the fake WiFi has joined a network.
  std::unique_ptr<VTWindowController> make(const std::string& buttonType, bool installer,
                                           bool withMacNetwork = true) {
    if (withMacNetwork) {
      // The network is joined before the controller exists, so it is there however early the
      // controller looks. Tests compare against this name and key literally.
      sim::WiFiAccessPoint ap{"HomeNet", "00:1b:2c:03:4d:5e", 4, true, false, "correct horse", true};
      wifi_.onNetwork(ap, "correct horse");
    }
    auto info = std::make_shared<VTWirelessWizInfo>(std::vector<std::string>{}, Bundle::main());
    info->setWiFiButtonType(buttonType);
    info->setStartFromInstaller(installer);
    info->setModelType("PRT");
    info->setModelNames({"Vantrel ZX-120"});
    info->setWiFiInfoPath("/nonexistent/WiFiInfo.xml");
    auto controller = VTWindowController::initWithWizInfo(info);
    if (controller) {
      controller->setDefaultWindow();
      controller->displayWindow();
      controller->showWindow();
    }
    return controller;
  }

  // Every "Push..." notification posted, by name.
  std::vector<std::string> record() {
    // Only posts made after this call are collected, in posting order. Registering with this as
    // the observer is what lets TearDown() remove them all in one call.
    for (const char* name : {kPushNextButton, kPushBackButton, kPushFinishButton,
                             kPushCancelButton, kPushResumeButton, kPushWpsButton})
      NotificationCenter::defaultCenter().addObserver(
          this, name, [this](const Notification& n) { pushed_.push_back(n.name); });
    return {};
  }

  // Uses click() rather than setChecked(), so the button's clicked signal fires as it would for a
  // user. Rows count from 0.
  static void choose(VTWindowController& c, int row) {
    c.contentView()->choices()->button(row)->click();
  }
  static std::string title(VTWindowController& c) { return c.titleField()->text().toStdString(); }

  // Being a member, the fake outlives the controllers, which are locals of the test bodies.
  sim::FakeWiFi wifi_;
  std::vector<std::string> pushed_;
};

TEST_F(WindowControllerTest, NoCableWithACursorPanelShowsTheMacsNetworkWithTheKeyHidden) {
  auto c = make("Cusor", false);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->windowCode(), kWinSW_USB);
  EXPECT_EQ(title(*c), "Connect your machine to the wireless network");
  // Next waits for a choice; Back is not offered without the installer.
  EXPECT_FALSE(c->button("next")->isEnabled());
  EXPECT_FALSE(c->button("back")->isVisible());
  choose(*c, 1);
  EXPECT_TRUE(c->button("next")->isEnabled());
  // Called directly instead of clicking Next, which would post a notification.
  c->displayNextWindow();
  EXPECT_EQ(c->windowCode(), kWinIN2);
  c->contentView()->confirmBox()->click();
  c->displayNextWindow();
  ASSERT_EQ(c->windowCode(), kWinCP_LCD_NetInfo);
  ContentView* v = c->contentView();
  ASSERT_TRUE(v->networkInfoPart());
  EXPECT_TRUE(v->networkInfoPart()->isVisible());
  EXPECT_EQ(v->networkNameField()->text().toStdString(), "HomeNet");
  // Two separate fields hold the key, and the box swaps which one is visible: first the masked
  // one, after one click the clear one, after a second click the clear one is gone again.
  EXPECT_TRUE(v->hiddenKeyField()->isVisible());
  EXPECT_FALSE(v->clearKeyField()->isVisible());
  EXPECT_EQ(v->hiddenKeyField()->echoMode(), QLineEdit::Password);
  v->showKeyBox()->click();
  EXPECT_TRUE(v->clearKeyField()->isVisible());
  EXPECT_FALSE(v->hiddenKeyField()->isVisible());
  EXPECT_EQ(v->clearKeyField()->text().toStdString(), "correct horse");
  v->showKeyBox()->click();
  EXPECT_FALSE(v->clearKeyField()->isVisible());
  // Back returns through the history, the choice made on SW_USB kept.
  c->displayBackWindow();
  // The second step back: the first went from CP_LCD_NetInfo to IN2, this one from IN2 to SW_USB.
  c->displayBackWindow();
  EXPECT_EQ(c->windowCode(), kWinSW_USB);
  EXPECT_TRUE(c->contentView()->choices()->button(1)->isChecked());
}

TEST_F(WindowControllerTest, WithoutTheMacsNetworkTheNetworkPartIsHidden) {
  auto c = make("TP", false, false);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->macWiFiInfo());
  c->setWindowCode(kWinCP_LCD_TP_NetInfo);
  c->displayWindow();
  // The part is still created without a network, only not shown, so the pointer is checked before
  // its visibility.
  ASSERT_TRUE(c->contentView()->networkInfoPart());
  EXPECT_FALSE(c->contentView()->networkInfoPart()->isVisible());
}

TEST_F(WindowControllerTest, TheLastInstructionsFinishOnlyOnceConfirmed) {
  for (bool installer : {false, true}) {
    SCOPED_TRACE(installer);
    // A fresh controller on each pass, since the installer flag is given when it is built. False
    // must end on Finish, true on Next, with the other button hidden.
    auto c = make("Single", installer);
    ASSERT_TRUE(c);
    c->setWindowCode(kWinIN1_LCD);
    c->displayWindow();
    QPushButton* moveOn = c->button(installer ? "next" : "finish");
    EXPECT_TRUE(moveOn->isVisible());
    EXPECT_FALSE(c->button(installer ? "finish" : "next")->isVisible());
    EXPECT_FALSE(moveOn->isEnabled());
    c->contentView()->confirmBox()->click();
    EXPECT_TRUE(moveOn->isEnabled());
    // The second click unticks the box, which must disable the button again; Back does not depend
    // on the tick.
    c->contentView()->confirmBox()->click();
    EXPECT_FALSE(moveOn->isEnabled());
    EXPECT_TRUE(c->button("back")->isEnabled());
  }
}

TEST_F(WindowControllerTest, ButtonsPostTheirNotifications) {
  auto c = make("TP", true);
  ASSERT_TRUE(c);
  record();
  choose(*c, 0);
  c->button("next")->click();
  c->button("back")->click();
  c->button("cancel")->click();
  c->setWindowCode(kWinIN2);
  c->displayWindow();  // after SW_USB row 0: no push button
  EXPECT_FALSE(c->button("wps")->isVisible());
  // The match is exact, so a doubled post, or one caused merely by displaying a window, would fail
  // here.
  EXPECT_THAT(pushed_, ElementsAre(kPushNextButton, kPushBackButton, kPushCancelButton));
  // The exit-setup window: Resume goes back to the setup.
  c->displayCancelWindow();
  ASSERT_TRUE(c->exitSetupWindow()->isVisible());
  // Found by object name: if the widget were renamed, findChild() would return null and the click
  // would crash.
  c->exitSetupWindow()->findChild<QPushButton*>("resumeButton")->click();
  EXPECT_FALSE(c->exitSetupWindow()->isVisible());
  EXPECT_EQ(pushed_.back(), kPushResumeButton);
  // Exit ends the program through its handler.
  bool exited = false;
  // Set before Exit is clicked, and it only flips a flag, so the test process lives on to check
  // it.
  c->setExitHandler([&] { exited = true; });
  c->displayCancelWindow();
  c->exitSetupWindow()->findChild<QPushButton*>("exitButton")->click();
  EXPECT_TRUE(exited);
}

TEST_F(WindowControllerTest, TheInformationWindowOnlyForWA300) {
  auto c = make("TP", false);
  ASSERT_TRUE(c);
  // Created before the call under test, so that the error it logs is captured.
  LogCapture log;
  EXPECT_FALSE(c->button("info")->isVisible());
  // A window without an information window gives null and a log entry.
  EXPECT_EQ(c->targetInfoWindow(kWinSW_USB), nullptr);
  EXPECT_TRUE(log.contains("displayInfoWindow Error! : Invalid window code"));
  c->setWindowCode(kWinWA300);
  c->displayWindow();
  // The target network field shows the Mac's network.
  EXPECT_THAT(c->contentView()->shownTexts(), Contains("HomeNet"));
  c->button("info")->click();
  EXPECT_TRUE(c->infoWindow()->isVisible());
  c->infoWindow()->findChild<QPushButton*>("infoWinOKButton")->click();
  // OK hides the window but keeps the object, which is why it can still be queried.
  EXPECT_FALSE(c->infoWindow()->isVisible());
}

TEST_F(WindowControllerTest, TheSettingSheetsBarStepsOnTheGUILoop) {
  // Declared before the controller, so it is in place when the controller is built and is
  // destroyed after it.
  FakeClock fake;
  auto c = make("TP", false);
  ASSERT_TRUE(c);
  LogCapture log;
  // A type that is not known is logged and opens no sheet.
  c->showProgressBar(7);
  EXPECT_TRUE(log.contains("invalid progressType !"));
  EXPECT_EQ(c->progressSheet(), nullptr);
  c->setWindowCode(kWinWA500);
  c->displayWindow();
  // Displaying WA500 opens the sheet by itself, with the bar starting at 1.
  ASSERT_TRUE(c->progressSheet());
  EXPECT_TRUE(c->progressSheet()->isVisible());
  EXPECT_EQ(c->submittingBar()->value(), 1);
  RunLoop::main().runFor(seconds(2));
  EXPECT_EQ(c->submittingBar()->value(), 2);
  // Two seconds at a time, well past the end of the bar.
  for (int i = 0; i < 120; ++i) {
    // The fake time moves first, then a zero-length run lets whatever has come due fire without
    // waiting. At the one step per two seconds seen above, 120 rounds would take the bar from 2 to
    // 122; it must stop at 100.
    fake.advance(seconds(2));
    RunLoop::main().runFor(Duration(0));
  }
  EXPECT_EQ(c->submittingBar()->value(), 100);
  c->hideProgressBar();
  EXPECT_EQ(c->progressSheet(), nullptr);
}

TEST_F(WindowControllerTest, TheAssistantsReportsSetTheStatusesCloseTheSheetAndPressNext) {
  auto c = make("TP", false);
  ASSERT_TRUE(c);
  record();
  c->setWindowCode(kWinWA501);
  c->displayWindow();
  ASSERT_TRUE(c->progressSheet());
  postMachineSearchEnd(kWLANAssistantOnlyUsePCMode, false);
  EXPECT_EQ(c->progressSheet(), nullptr);
  EXPECT_EQ(c->flow().isConnectStatus(), kAssistantStatusNo);
  // Next is pressed although the search failed: the result travels in the flow's status, not in
  // whether the wizard moves on.
  EXPECT_THAT(pushed_, ElementsAre(kPushNextButton));
  // The panel mode's search end leaves the sheet (there is none during its search).
  postMachineSearchEnd(kWLANAssistantPanelMode, true);
  EXPECT_EQ(c->flow().isConnectStatus(), kAssistantStatusYes);
  c->setWindowCode(kWinWA500);
  c->displayWindow();
  postWiFiSettingEnd(kWLANAssistantPanelMode, true);
  EXPECT_EQ(c->flow().isSettingStatus(), kAssistantStatusYes);
  EXPECT_EQ(c->progressSheet(), nullptr);
  // One press for each of the three reports: two search ends and one setting end.
  EXPECT_EQ(pushed_.size(), 3u);
}

TEST_F(WindowControllerTest, DebugModeStepsThroughEveryWindowAndStopsAtTheLast) {
  auto c = make("LED", false);
  ASSERT_TRUE(c);
  c->startWindowMessageDebug();
  EXPECT_EQ(c->debugLabel()->text().toStdString(), "WinName = WA310");
  EXPECT_TRUE(c->infoWindow()->isVisible());
  std::vector<std::string> labels;
  for (int i = 0; i < 30; ++i) {
    c->debugWindow()->findChild<QPushButton*>("debugNextButton")->click();
    labels.push_back(c->debugLabel()->text().toStdString());
  }
  // The opening WA310 was read before the loop, so labels[0] is the window after the first click
  // and labels[4] the one after the fifth.
  EXPECT_EQ(labels[0], "WinName = WA500");
  EXPECT_EQ(labels[4], "WinName = SW_USB");
  EXPECT_EQ(labels.back(), "WinName = WA5100");
  EXPECT_EQ(c->windowCode(), kWinWA5100);
  EXPECT_EQ(title(*c), "The machine could not connect");
  // A single Back must leave the last window, so extra clicks on Next at the end must not have
  // been counted.
  c->debugWindow()->findChild<QPushButton*>("debugBackButton")->click();
  EXPECT_EQ(c->debugLabel()->text().toStdString(), "WinName = WA5000");
}

TEST_F(WindowControllerTest, EveryContentWindowShowsItsTextsAndPictures) {
  auto c = make("TP", true);
  ASSERT_TRUE(c);
  // Relies on the window codes being consecutive from SW_USB to the last one, each with a content
  // view.
  for (int code = kWinSW_USB; code <= kLastWindowCode; ++code) {
    SCOPED_TRACE(getWindowName(code));
    c->setWindowCode(code);
    c->displayWindow();
    ASSERT_TRUE(c->contentView());
    EXPECT_EQ(c->contentView()->code(), code);
    EXPECT_FALSE(title(*c).empty());
    for (const std::string& text : c->contentView()->shownTexts()) {
      // No key shows in place of a text.
      EXPECT_EQ(text.find('_'), std::string::npos) << text;
    }
  }
  c->setWindowCode(kWinUC2);
  c->displayWindow();
  // The ending is the model type "PRT" that make() set.
  EXPECT_EQ(c->contentView()->pictureName(), "USBDisconnect_PRT");
}

TEST_F(WindowControllerTest, WhileTAVORunsTheWindowStaysVisibleAndInactive) {
  auto c = make("TP", false);
  ASSERT_TRUE(c);
  c->showTAVORunning(true);
  EXPECT_TRUE(c->window()->isVisible());
  EXPECT_FALSE(c->window()->isEnabled());
  EXPECT_TRUE(c->showsTAVORunning());
  EXPECT_FALSE(c->contentView()->isVisible());
  // The window manager's close button does nothing meanwhile.
  EXPECT_FALSE(c->window()->close());
  EXPECT_TRUE(c->window()->isVisible());
  // Showing the window normally undoes the whole running state: it is enabled again and its
  // content returns.
  c->showWindow();
  EXPECT_TRUE(c->window()->isEnabled());
  EXPECT_FALSE(c->showsTAVORunning());
  EXPECT_TRUE(c->contentView()->isVisible());
}

}  // namespace
}  // namespace vt
