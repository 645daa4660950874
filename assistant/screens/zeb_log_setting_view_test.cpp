/*
 * Runs the screen against an SNMP agent on loopback, so that reads and writes go over real
 * requests while the system and the medium are fakes. A typical test starts the agent with
 * machine, presses the change button through openSheet, finds the confirmation box with sheet and
 * presses one of its buttons with answer. The write then happens in the background, so the tests
 * poll the agent for the new value and turn the main loop for the label.
 */
#include "assistant/screens/zeb_log_setting_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QMessageBox>

#include "assistant/screens/testing/completion_screens.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"
#include "devices/device/device_keys.h"
#include "devices/snmp/snmp_controller.h"
#include "devices/snmp/testing/snmpd_agent.h"
#include "foundation/clock.h"
#include "foundation/run_loop.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

class ZEBLogSettingViewTest : public CompletionScreensTest {
 protected:
  // A network machine of the maker on its own loopback address.
  Dict machine(const std::string& address, int service, int nimbo) {
    // Assigning agent_ starts the new agent before the previous one is destroyed, so a test that
    // calls this repeatedly gives each machine a different address.
    agent_ = std::make_unique<testing::SnmpdAgent>(
        address, std::vector<testing::AgentObject>{
                     {kZEBServerSettingOID, true, "integer", std::to_string(service)},
                     {kZEBOpeHistorySettingOID, true, "integer", std::to_string(service)},
                     {kNimboSettingOID, true, "integer", std::to_string(nimbo)}});
    EXPECT_TRUE(agent_->ready()) << agent_->log();
    return Dict{{kVTDeviceIsUSB, false},
                {kVTDeviceIsNetwork, true},
                {kVTDeviceIPAddressList, Array{Value(address)}}};
  }
  int value(const char* oid) {
    std::uint8_t error = 0;
    auto v = VTSNMPController().getDeviceInformationWithObjectID(std::string(oid), 1,
                                                                 agent_->address(), error);
    // No answer and an answer that is not an integer both give -100, a value that none of the
    // tests expects.
    return v ? static_cast<int>(v->asInteger().value_or(-100)) : -100;
  }
  // Waits for the background write to reach the machine.
  bool waitForValue(const char* oid, int expected) {
    // Up to 100 reads with 100 ms between them, so about 10 s plus the time of the reads before it
    // gives up.
    for (int i = 0; i < 100; ++i) {
      if (value(oid) == expected) return true;
      clock().sleepFor(std::chrono::milliseconds(100));
    }
    return false;
  }
  // The screen for the device, its change button pressed.
  std::unique_ptr<ZEBLogSettingView> openSheet(const Dict& device) {
    auto view = loadAs<ZEBLogSettingView>(kZEBLogSettingView);
    // The device has to be set before the click, because the handler reads the setting at once and
    // returns early without a device.
    view->setDeviceInfo(device);
    view->show();
    view->findChild<QPushButton*>("zebLogSettingButton")->click();
    return view;
  }
  // The confirmation sheet the change button opened, or nullptr.
  QMessageBox* sheet(ZEBLogSettingView& view) {
    // Pending events run first so that a sheet just begun is in place. The view has no parent and
    // is therefore its own window, which makes the box one of its children.
    QApplication::processEvents();
    return view.findChild<QMessageBox*>();
  }
  void answer(QMessageBox& box, int result) {
    for (QAbstractButton* b : box.buttons()) {
      // Buttons are matched by the result code stored on them, not by their text, so this does not
      // depend on the language.
      if (b->property("alertResult").toInt() == result) b->click();
    }
    QApplication::processEvents();
  }

  std::unique_ptr<testing::SnmpdAgent> agent_;
};

TEST_F(ZEBLogSettingViewTest, ShowsTheServiceTextsAndAnUnderlinedPolicyLink) {
  auto view = loadAs<ZEBLogSettingView>(kZEBLogSettingView);
  EXPECT_EQ(labelText(*view, "zebLogSettingTitle"), englishText("ZEB_LOG_TITLE"));
  EXPECT_EQ(labelText(*view, "zebLogDescriptionTextField"), englishText("ZEB_LOG_DESC"));
  auto* link = view->findChild<QPushButton*>("zebLogPolicyLinkButton");
  EXPECT_EQ(link->text().toStdString(), englishText("ZEB_LOG_POLICYLINK"));
  EXPECT_TRUE(link->font().underline());
  EXPECT_TRUE(link->isFlat());
  EXPECT_EQ(view->findChild<QPushButton*>("zebLogSettingButton")->text().toStdString(),
            englishText("ZEB_LOG_CUSTOMIZE_BTN"));

  // The click handler runs directly, so the fake system has the address by the next line. Exactly
  // one opened page is expected.
  link->click();
  EXPECT_THAT(system_.openedURLs(),
              ElementsAre("https://www.vantrel.example/privacy/product-research/"));
}

TEST_F(ZEBLogSettingViewTest, SheetMessageFollowsTheSettingRead) {
  struct Case {
    int setting;
    std::string message;
  };
  const Case cases[] = {
      {0, englishText("ZEB_LOG_ENABLE_MESSAGE")},
      {1, englishText("ZEB_LOG_DISABLE_MESSAGE")},
      {2, ""},
      {256, englishText("ZEB_LOG_ENABLE_MESSAGE")},  // the low byte decides
  };
  for (const Case& c : cases) {
    // confirmationAlert is static and takes the value itself, so this needs neither a screen nor a
    // machine.
    gui::Alert alert = ZEBLogSettingView::confirmationAlert(c.setting);
    EXPECT_EQ(alert, (gui::Alert{gui::Alert::Style::Informational,
                                 englishText("ZEB_LOG_TITLE"),
                                 c.message,
                                 {englishText("BTN_OK"), englishText("BTN_CANCEL")},
                                 1}))
        << c.setting;
  }
}

TEST_F(ZEBLogSettingViewTest, ConfirmingTogglesTheSetting) {
  struct Case {
    const char* address;
    int service;
    std::string message;
    int after;
    int nimboAfter;
  };
  // The cloud setting starts at 0 in each case, so the 1 expected in the last row can come only
  // from switching the service on. For service 2 the sheet has no message, yet confirming it still
  // writes 0.
  const Case cases[] = {
      {"127.0.7.11", 1, englishText("ZEB_LOG_DISABLE_MESSAGE"), 0,
       0},                          // off leaves the cloud setting
      {"127.0.7.12", 2, "", 0, 0},  // any value but 0 counts as on
      {"127.0.7.13", 0, englishText("ZEB_LOG_ENABLE_MESSAGE"), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    // machine runs before the body of openSheet, so the agent is ready when the click reads the
    // setting.
    auto view = openSheet(machine(c.address, c.service, 0));
    QMessageBox* box = sheet(*view);
    // ASSERT rather than EXPECT, because the box is dereferenced next.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText().toStdString(), c.message);
    answer(*box, gui::kAlertFirstButtonReturn);
    // The operation-history object is written last.
    EXPECT_TRUE(waitForValue(kZEBOpeHistorySettingOID, c.after));
    // One read each is enough here, since the wait above ended on the object written last.
    EXPECT_EQ(value(kZEBServerSettingOID), c.after);
    EXPECT_EQ(value(kNimboSettingOID), c.nimboAfter);
    // The screen says what the service now is.
    auto* state = view->findChild<QLabel*>("zebLogStateTextField");
    ASSERT_NE(state, nullptr);
    std::string now = englishText(c.after ? "ZEB_LOG_STATE_ON" : "ZEB_LOG_STATE_OFF");
    // The label is set by a block sent to the main queue, so the loop has to be turned for it to
    // run. This takes at most 200 turns of 5 ms, about 1 s, and stops as soon as the text matches.
    for (int i = 0; i < 200 && state->text().toStdString() != now; ++i)
      RunLoop::main().runFor(std::chrono::milliseconds(5));
    EXPECT_EQ(state->text().toStdString(), now);
  }
}

TEST_F(ZEBLogSettingViewTest, CancelChangesNothing) {
  // The service starts at 1, so a write after Cancel would show up as 0.
  auto view = openSheet(machine("127.0.7.14", 1, 1));
  QMessageBox* box = sheet(*view);
  ASSERT_NE(box, nullptr);
  answer(*box, gui::kAlertSecondButtonReturn);
  clock().sleepFor(std::chrono::milliseconds(500));  // room for a write that must not come
  EXPECT_EQ(value(kZEBServerSettingOID), 1);
  EXPECT_EQ(value(kZEBOpeHistorySettingOID), 1);
}

TEST_F(ZEBLogSettingViewTest, NoDeviceOrASilentMachineGivesNoSheet) {
  auto view = loadAs<ZEBLogSettingView>(kZEBLogSettingView);
  view->show();
  // Without a device the call returns before any read.
  view->sendZebSettingToDevice();
  EXPECT_EQ(sheet(*view), nullptr);
  // This test starts no agent, so nothing answers at this address; the read reports a connection
  // error and the call ends before a sheet is begun.
  view->setDeviceInfo(Dict{{kVTDeviceIsUSB, false},
                           {kVTDeviceIsNetwork, true},
                           {kVTDeviceIPAddressList, Array{Value("127.0.7.250")}}});
  view->sendZebSettingToDevice();
  EXPECT_EQ(sheet(*view), nullptr);
}

}  // namespace
}  // namespace vt
