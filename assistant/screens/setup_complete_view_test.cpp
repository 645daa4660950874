/*
 * Checks the completion and mobile-setup screens as loaded from their layouts: what labels and
 * buttons show, which controls are visible and what a click sets off. Both suites are aliases of
 * one fixture, CompletionScreensTest, which supplies the loading and the records the tests read.
 * Images are compared by the "imageName" property that setButtonImage leaves on a button, because
 * the icon itself does not tell its name.
 */
#include "assistant/screens/setup_complete_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>

#include "assistant/logging/testing/recording_logger.h"
#include "assistant/screens/testing/completion_screens.h"
#include "assistant/screens/mobile_setup_view.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

// The button must exist, as the result of findChild is used unchecked. One that never got an image
// has no such property and gives an empty string.
std::string imageOf(const QWidget& screen, const char* button) {
  return screen.findChild<QPushButton*>(button)->property("imageName").toString().toStdString();
}

using SetupCompleteViewTest = CompletionScreensTest;

TEST_F(SetupCompleteViewTest, ShowsTheCompletionTextsAndImages) {
  auto view = loadAs<SetupCompleteView>(kSetupCompleteView);
  EXPECT_EQ(labelText(*view, "setupCompleteTitle"), englishText("INST_TXT_SETUPCOMPLETE"));
  EXPECT_EQ(labelText(*view, "setupCompleteTextField"), englishText("INST_TXT_SETUPCOMPLETE_DESC"));
  EXPECT_EQ(labelText(*view, "mobileAppText"), englishText("INST_MOBILEAPP_DOWNLOAD_TITLE"));
  EXPECT_EQ(labelText(*view, "onlyOnlineRegistration"), englishText("BS_BTN_ONLINEREGIST"));
  EXPECT_EQ(labelText(*view, "onlineRegistration"), englishText("BS_BTN_ONLINEREGIST"));
  EXPECT_EQ(imageOf(*view, "mobileAppButton"), "download_mobileapp");
  EXPECT_EQ(imageOf(*view, "onlyOnlineRegistrationButton"), "online_registration");
  EXPECT_EQ(imageOf(*view, "onlineRegistrationButton"), "online_registration");
}

TEST_F(SetupCompleteViewTest, WithoutTextsTheFallbacksShow) {
  // The string table has to go before the view loads, because awakeFromNib fetches the texts just
  // once.
  removeStringTable();
  auto view = loadAs<SetupCompleteView>(kSetupCompleteView);
  EXPECT_EQ(labelText(*view, "setupCompleteTitle"), "Setup Complete");
  EXPECT_EQ(labelText(*view, "setupCompleteTextField"), "Driver installation is finished!");
  EXPECT_EQ(labelText(*view, "mobileAppText"), "Mobile DeviceSetup");
  EXPECT_EQ(labelText(*view, "onlyOnlineRegistration"), "Online Registration");
  // Both registration labels use the same key and differ only in their fallback, so only this test
  // tells their two table rows apart.
  EXPECT_EQ(labelText(*view, "onlineRegistration"), "DOnline Registration");
}

TEST_F(SetupCompleteViewTest, TwoArrangementsWithAndWithoutTheMobileOffer) {
  auto view = loadAs<SetupCompleteView>(kSetupCompleteView);
  // isVisible() is true only when the ancestors are shown as well, so without this each visibility
  // check would see false.
  view->show();
  const char* withMobile[] = {"mobileAppText", "mobileAppButton", "onlineRegistration",
                              "onlineRegistrationButton"};
  const char* registrationOnly[] = {"onlyOnlineRegistration", "onlyOnlineRegistrationButton"};
  // Going true, false, true covers the switch in both directions and shows that a hidden control
  // comes back.
  for (bool hidden : {true, false, true}) {
    SCOPED_TRACE(hidden ? "without the mobile offer" : "with the mobile offer");
    view->hiddleMobileAppSetup(hidden);
    for (const char* name : withMobile)
      EXPECT_EQ(view->findChild<QWidget*>(name)->isVisible(), !hidden) << name;
    for (const char* name : registrationOnly)
      EXPECT_EQ(view->findChild<QWidget*>(name)->isVisible(), hidden) << name;
  }
}

TEST_F(SetupCompleteViewTest, SaysWhetherTheMachineIsReadyToPrint) {
  using platform::PrintQueueStatus;
  std::string ready = englishText("INST_TXT_PRINTQUEUE_READY");
  // Builds the expected sentence by hand: the two characters "%@" give way to the queue's name. If
  // the text lacked them, find would return npos and replace would throw.
  ready.replace(ready.find("%@"), 2, "Vantrel_ZX-310");
  struct Case {
    std::optional<platform::PrintQueueSetupResult> result;
    std::string sentence;  // empty: hidden
  };
  // NotAllowed and Refused expect the same general sentence. The case without a result comes last,
  // so it must hide a label that the case before it had filled and shown.
  const Case cases[] = {
      {platform::PrintQueueSetupResult{PrintQueueStatus::Done, "Vantrel_ZX-310", true, ""}, ready},
      {platform::PrintQueueSetupResult{PrintQueueStatus::SchedulerDown, "", false, "down"},
       englishText("INST_TXT_PRINTQUEUE_NOSCHEDULER")},
      {platform::PrintQueueSetupResult{PrintQueueStatus::NotAllowed, "", false, "declined"},
       englishText("INST_TXT_PRINTQUEUE_FAILED")},
      {platform::PrintQueueSetupResult{PrintQueueStatus::Refused, "", false, "refused"},
       englishText("INST_TXT_PRINTQUEUE_FAILED")},
      {std::nullopt, ""},
  };
  auto view = loadAs<SetupCompleteView>(kSetupCompleteView);
  view->show();
  // Before any result arrives the label is hidden by awakeFromNib, even though the view is shown.
  EXPECT_FALSE(view->findChild<QWidget*>("printQueueText")->isVisible());
  for (const Case& c : cases) {
    view->setPrintQueue(c.result);
    EXPECT_EQ(view->findChild<QWidget*>("printQueueText")->isVisible(), !c.sentence.empty())
        << c.sentence;
    // While the label is hidden its text does not matter and is not compared.
    if (!c.sentence.empty()) {
      EXPECT_EQ(labelText(*view, "printQueueText"), c.sentence);
    }
  }
}

TEST_F(SetupCompleteViewTest, ButtonsOpenTheRegistrationAndAskForTheMobileWindow) {
  auto view = loadAs<SetupCompleteView>(kSetupCompleteView);
  view->setURL("https://reg.example/index.cgi?lang=en&prod=DX-2700&sn=E12345");
  // click() runs the connected slot before it returns, so the results can be checked right away.
  view->findChild<QPushButton*>("onlineRegistrationButton")->click();
  view->findChild<QPushButton*>("onlyOnlineRegistrationButton")->click();
  // One entry for each click: both buttons open the same address unchanged.
  EXPECT_THAT(system_.openedURLs(),
              ElementsAre("https://reg.example/index.cgi?lang=en&prod=DX-2700&sn=E12345",
                          "https://reg.example/index.cgi?lang=en&prod=DX-2700&sn=E12345"));
  view->findChild<QPushButton*>("mobileAppButton")->click();
  EXPECT_EQ(notifications(kNotificationMobileSetupViewDisplay), 1);

  view->setURL(std::nullopt);  // the medium names no registration page
  view->onlyRegistrationBtnAction();
  // Still the two openings from before, so the click without an address opened nothing.
  EXPECT_EQ(system_.openedURLs().size(), 2u);
}

TEST_F(SetupCompleteViewTest, LeavingRecordsTheCompletionAtOnce) {
  testing::RecordingSharedController recording;
  auto view = loadAs<SetupCompleteView>(kSetupCompleteView);
  recording.forwardStep(view.get());  // Close on the completion screen makes a fresh logger
  view->sendLog();
  // The journal keeps the order of calls, which proves that the event was written before the
  // upload was forced.
  EXPECT_THAT(recording.journal().calls,
              ElementsAre("1 init", "1 setPermission true", "1 writeLog", "1 forceUpload"));
  EXPECT_THAT(recording.journal().events,
              ElementsAre(Dict{{"Installer.kOMFirmUpdateButton.kOMSetupComplete", "Yes"}}));
}

using MobileSetupViewTest = CompletionScreensTest;

TEST_F(MobileSetupViewTest, ShowsTheQRCodeOfTheMediaKind) {
  struct Case {
    std::optional<std::string> qrCodeType;
    const char* image;
  };
  // Only "FB" has an image of its own; "PRT" and a medium without the entry both end at the other
  // one.
  const Case cases[] = {
      {"FB", "qrcode_setup_url_ec_fb"},
      {"PRT", "qrcode_setup_url_ec_prt"},
      {std::nullopt, "qrcode_setup_url_ec_prt"},
  };
  for (const Case& c : cases) {
    // The medium is written before the view is loaded, and the view is loaded anew for each case,
    // because the QR code type is read only in awakeFromNib.
    writeMedium("", c.qrCodeType ? Dict{{"QRCode", *c.qrCodeType}} : Dict{});
    auto view = loadAs<MobileSetupView>(kMobileSetupView);
    EXPECT_EQ(imageOf(*view, "qrCodeImage"), c.image) << c.qrCodeType.value_or("(missing)");
  }
}

TEST_F(MobileSetupViewTest, TextsTitleAndCloseButton) {
  auto view = loadAs<MobileSetupView>(kMobileSetupView);
  EXPECT_EQ(labelText(*view, "mobileText"), englishText("INST_TXT_MOBILEAPP2_DOWNLOAD_DESC"));
  auto* close = view->findChild<QPushButton*>("closeButton");
  EXPECT_EQ(close->text().toStdString(), englishText("BTN_CLOSE"));

  QWidget window;  // the mobile-setup window
  // From here on the view's window() is this widget, so the title set by viewWillDraw lands on it.
  view->setParent(&window);
  // A different title first, so the check below can pass only if showing the view has replaced it.
  window.setWindowTitle("before");
  // Showing the window also shows its child, whose showEvent sets the title before show() returns.
  window.show();
  EXPECT_EQ(window.windowTitle().toStdString(), englishText("INST_MOBILEAPP_DOWNLOAD_TITLE"));

  close->click();
  // The click only posts the notification; the window itself stays open, as closing it is the
  // observer's work.
  EXPECT_EQ(notifications(kNotificationMobileDownloadCloseBtnClick), 1);
  // The window is declared after the view and so is destroyed first, taking its children with it.
  // Detaching the view leaves its smart pointer as the sole owner and avoids a double delete.
  view->setParent(nullptr);
}

}  // namespace
}  // namespace vt
