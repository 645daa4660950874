// A whole run of the assistant with the real analytics component and a loopback upload server:
// with consent the usage values reach the server at the moments the wizard records them; without
// consent nothing is kept or sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/logging/analytics_spool.h"
#include "assistant/logging/om_spool_logger.h"
#include "assistant/logging/testing/upload_events.h"
#include "assistant/navigator/lumora_osx_app_delegate.h"
#include "assistant/screens/connection_type_view.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "platform/fake/fake_system.h"
#include "platform/loopback_http_server.h"

namespace vt {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The events of the upload bodies, in order, without their time stamps.
std::vector<std::string> uploadedEvents(const std::vector<LoopbackHttpServer::Request>& requests) {
  std::vector<std::string> events;
  for (const auto& request : requests) {
    for (auto& event : testing::eventsWithoutTime(request.body)) events.push_back(event);
  }
  return events;
}

class UsageRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Post("/deploy",
                          [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
    system_.version = "12";
    system_.root = medium_.root();
    ASSERT_TRUE(linkAssistantResources(medium_.path("LumoraOSX")));
    // The URL settings of the bundle, with the analytics addresses on the loopback server.
    std::string urlSettingPath = medium_.path("LumoraOSX/Resources/URLSetting.plist");
    Dict urlSettings = readPlistDict(urlSettingPath);
    urlSettings.set("kOMBaseURLDeployPath", server_.url("/deploy"));
    urlSettings.set("kOMBaseURLDevelopmentPath", server_.url("/development"));
    ASSERT_EQ(std::remove(urlSettingPath.c_str()), 0);
    ASSERT_TRUE(writePlistAtomically(urlSettingPath, urlSettings));

    // One model of the maker with USB and wired LAN: the connection-type screen comes first.
    Dict common = TestMedium::commonInfo();
    common.set("VenderName", urlSettings.text("VTBrandCompany"));
    ASSERT_TRUE(medium_.writeCommonInfo(common));
    ASSERT_TRUE(medium_.writeCDInfo(Dict{{"ContainedModel", Dict{{"Vantrel PX-2", true}}}}));
    ASSERT_TRUE(medium_.writeModelInfo(Dict{
        {"Model",
         Dict{{"Vantrel PX-2", Dict{{"Interfaces", Dict{{"USB", true}, {"WiredLAN", true}}}}}}}}));

    services_.terminate = [this](int status) { terminated_.push_back(status); };
    services_.runModal = [](const gui::Alert&) { return gui::kAlertFirstButtonReturn; };
    services_.beginSheet = [](const gui::Alert&, std::function<void(int)> done) {
      done(gui::kAlertFirstButtonReturn);
    };
    services_.launchPackage = [] {};
  }

  // Agrees (or not) to the usage recording on the agreement screen and goes on with Next.
  std::unique_ptr<LumoraOSXAppDelegate> startAndAgree(bool recordUsage) {
    auto nav = std::make_unique<LumoraOSXAppDelegate>(services_);
    nav->awakeFromNib();
    EXPECT_TRUE(nav->applicationWillFinishLaunching());
    nav->applicationDidFinishLaunching();
    Screen* agreement = nav->currentScreen();
    EXPECT_EQ(agreement ? agreement->layoutName() : "", kLogAgreementView);
    if (!agreement) return nav;
    agreement->findChild<QCheckBox*>("agreeCheckBoxButton")->click();
    agreement->findChild<QCheckBox*>("logCheckBoxButton")->setChecked(recordUsage);
    nav->rightMostButtonClicked();
    return nav;
  }

  // Connection type USB, the empty device search, the App Store screen with its download
  // button, the completion screen and Close.
  void runToTheEnd(LumoraOSXAppDelegate& nav) {
    auto* types = static_cast<ConnectionTypeView*>(nav.currentScreen());
    ASSERT_EQ(types->layoutName(), kConnectionTypeView);
    for (QRadioButton* row : types->radioRows()) {
      row->setChecked(true);
      if (types->chooseDeviceType() == VTConnectionTypeUSB) break;
    }
    ASSERT_EQ(types->chooseDeviceType(), VTConnectionTypeUSB);
    nav.rightMostButtonClicked();
    ASSERT_EQ(nav.currentScreen()->layoutName(), kChooseDeviceView);
    for (int i = 0; i < 4000 && nav.searchWaiting(); ++i) RunLoop::main().runFor(milliseconds(5));
    RunLoop::main().runFor(seconds(1));
    nav.rightMostButtonClicked();
    ASSERT_EQ(nav.currentScreen()->layoutName(), kAppStoreView);
    nav.currentScreen()->findChild<QPushButton*>("appStoreButton")->click();
    nav.rightMostButtonClicked();
    ASSERT_EQ(nav.currentScreen()->layoutName(), kSetupCompleteView);
    RunLoop::main().runFor(seconds(1));  // the installer step
    nav.rightMostButtonClicked();
    EXPECT_EQ(terminated_, std::vector<int>{0});
  }

  // The component's worker has sent what it was given (real time: the uploads are real).
  void waitForTheUploads() {
    bool idle = false;
    for (int i = 0; i < 5000 && !idle; ++i) idle = OmSpoolLogger::waitUntilIdle(seconds(1));
    EXPECT_TRUE(idle);
  }

  LoopbackHttpServer server_;
  TestMedium medium_;
  platform::FakeSystem system_;
  FakeClock fake_;
  LumoraOSXAppDelegate::Services services_ = LumoraOSXAppDelegate::defaultServices();
  std::vector<int> terminated_;
};

TEST_F(UsageRunTest, WithConsentTheRecordedValuesAreUploadedWhenTheWizardNamesThem) {
  auto nav = startAndAgree(true);
  runToTheEnd(*nav);
  waitForTheUploads();

  auto requests = server_.requests();
  // The store button, leaving the App Store screen, leaving the completion screen, and Close.
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& request : requests) EXPECT_EQ(request.path, "/deploy");
  EXPECT_THAT(uploadedEvents(requests),
              ElementsAre(R"({"Installer.LumoraMac.AppStore":"Yes"})",
                          R"({"Installer.LumoraMac.AppStore":"Yes"})",
                          R"({"Installer.kOMFirmUpdateButton.kOMSetupComplete":"Yes"})",
                          R"({"Installer.LumoraMac.Interface":"USB"})"));
  EXPECT_THAT(AnalyticsSpool(OmSpoolLogger::defaultSpoolFolder(), 50, std::chrono::hours(72))
                  .pending()
                  .files,
              IsEmpty());
}

TEST_F(UsageRunTest, WithoutConsentNothingIsKeptOrSent) {
  auto nav = startAndAgree(false);
  runToTheEnd(*nav);
  waitForTheUploads();
  EXPECT_THAT(server_.requests(), IsEmpty());
  EXPECT_FALSE(fileExists(OmSpoolLogger::defaultSpoolFolder()));
}

}  // namespace
}  // namespace vt
