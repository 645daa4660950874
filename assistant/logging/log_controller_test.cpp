/*
 * Drives the controller with a recording logger in place of the analytics component. The factory
 * writes each logger's creation, calls and release to a shared journal, with the logger's number
 * in front, and also keeps the configurations and events. The tests compare that journal with the
 * expected sequence, so they fix the order of calls as well as their content. One test looks at
 * the shared instance instead and expects it untouched.
 */
#include "assistant/logging/log_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assistant/logging/testing/recording_logger.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

class LogControllerTest : public ::testing::Test {
 protected:
  LogControllerTest() {
    controller_.setLoggerFactory(testing::recordingLoggerFactory(journalOwner_));
    controller_.setUrlSettings(
        Dict{{"kOMBaseURLDeployPath", "https://analytics.example/deploy"},
             {"kOMBaseURLDevelopmentPath", "https://analytics.example/dev"}});
  }

  // The members are built in this order: the journal must exist before the reference to it and
  // before the constructor hands it to the factory. The controller, declared later, is destroyed
  // first, so its last logger is released while the fixture still holds the journal.
  std::shared_ptr<testing::LoggerJournal> journalOwner_ =
      std::make_shared<testing::LoggerJournal>();
  testing::LoggerJournal& journal_ = *journalOwner_;
  VTLogController controller_;
  int screen_ = 0;  // a screen being left
};

TEST_F(LogControllerTest, ConfigurationHoldsRecordedValuesAndDefaultsForMissingKeys) {
  // A case gives the recorded dictionary, the deployment switch and the URL settings, and the full
  // configuration they must lead to.
  struct Case {
    const char* name;
    std::optional<Dict> recorded;
    bool deployment;
    Dict urlSettings;
    Dict expected;
  };
  const Dict bothURLs{{"kOMBaseURLDeployPath", "https://deploy"},
                      {"kOMBaseURLDevelopmentPath", "https://dev"}};
  // The switch picks one of the two addresses. When the chosen one is missing, the other is not
  // used in its place: the third case has a development address only and ends up with no base URL.
  const std::vector<Case> cases = {
      {"no dictionary, development",
       std::nullopt,
       false,
       bothURLs,
       {{"rotateLines", 50}, {"remainHours", 72}, {"vtanalytics.baseUrl", "https://dev"}}},
      {"deployment",
       Dict{},
       true,
       bothURLs,
       {{"rotateLines", 50}, {"remainHours", 72}, {"vtanalytics.baseUrl", "https://deploy"}}},
      {"no deployment address",
       Dict{},
       true,
       Dict{{"kOMBaseURLDevelopmentPath", "https://dev"}},
       {{"rotateLines", 50}, {"remainHours", 72}}},
      {"recorded values kept, present keys win",
       Dict{{"Installer.LumoraMac.Interface", "USB"}, {"rotateLines", 7}},
       false,
       bothURLs,
       {{"Installer.LumoraMac.Interface", "USB"},
        {"rotateLines", 7},
        {"remainHours", 72},
        {"vtanalytics.baseUrl", "https://dev"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A controller of its own keeps values from one case out of the next.
    VTLogController controller;
    controller.setOmbraSettingDictionary(c.recorded);
    controller.setIsOmbraBaseURLDeployment(c.deployment);
    controller.setUrlSettings(c.urlSettings);
    EXPECT_EQ(controller.OmbraSetting(), c.expected);
    EXPECT_EQ(controller.OmbraSettingDictionary(), c.recorded);  // the configuration is a copy
  }
}

TEST_F(LogControllerTest, EachForwardStepMakesAFreshLoggerWithTheValuesRecordedSoFar) {
  controller_.setOmbraSettingDictionary(Dict{});
  controller_.setIsTrackingAllowed(true);

  controller_.updateOmbraDictForKey("Installer.LumoraMac.Interface", "WiFi");
  // This first logger is configured with the interface alone, since the device is recorded only
  // afterwards.
  controller_.setupWithAppNameKey("LumoraOSX", &screen_);
  controller_.updateOmbraDictForKey("Installer.LumoraMac.DeviceDevice", "DX-2700");
  controller_.setupWithAppNameKey("LumoraOSX", &screen_);
  controller_.updateOmbraDictForKey("Installer.LumoraMac.Interface", "LAN");  // replaces WiFi
  controller_.setupWithAppNameKey("LumoraOSX", &screen_);

  // Each step creates the next logger before the previous one goes, hence "2 init" before "1
  // release". The permission follows the release. Logger 3 has no release entry because the
  // controller still holds it.
  EXPECT_THAT(journal_.calls,
              ElementsAre("1 init", "1 setPermission true", "2 init", "1 release",
                          "2 setPermission true", "3 init", "2 release", "3 setPermission true"));
  ASSERT_EQ(journal_.configurations.size(), 3u);
  // The first configuration still says WiFi although LAN was recorded later: a configuration is
  // fixed when its logger is made.
  EXPECT_EQ(journal_.configurations[0].text("Installer.LumoraMac.Interface"), "WiFi");
  EXPECT_FALSE(journal_.configurations[0].contains("Installer.LumoraMac.DeviceDevice"));
  EXPECT_EQ(journal_.configurations[1].text("Installer.LumoraMac.DeviceDevice"), "DX-2700");
  EXPECT_EQ(journal_.configurations[2].text("Installer.LumoraMac.Interface"), "LAN");
  EXPECT_EQ(controller_.appNameKey(), "LumoraOSX");
  EXPECT_EQ(controller_.vtView(), &screen_);
}

TEST_F(LogControllerTest, EventsAndUploadsGoToTheCurrentLoggerOnly) {
  // Before any forward step there is no logger: nothing reaches the component.
  controller_.setOmbraSettingDictionary(Dict{});
  controller_.sendOmbraEventWithDictionary(Dict{{"Installer.LumoraMac.AppStore", "Yes"}});
  controller_.forceUploadOmbra();
  EXPECT_TRUE(journal_.calls.empty());

  controller_.setIsTrackingAllowed(true);
  controller_.setupWithAppNameKey("LumoraOSX", &screen_);
  // This event is passed directly and never recorded, so it does not turn up in the dictionary
  // that is sent further down.
  controller_.sendOmbraEventWithDictionary(Dict{{"Installer.LumoraMac.AppStore", "Yes"}});
  controller_.forceUploadOmbra();
  controller_.updateOmbraDictForKey("Installer.LumoraMac.LaunchWLAN", "Auto");
  controller_.sendOmbraEventWithDictionary(std::nullopt);  // none: nothing
  controller_.sendOmbraEventWithDictionary(controller_.OmbraSettingDictionary());
  controller_.forceUploadOmbra();

  // One logger serves both rounds. The empty optional adds no entry, which leaves two writeLog
  // calls for three attempts.
  EXPECT_THAT(journal_.calls, ElementsAre("1 init", "1 setPermission true", "1 writeLog",
                                          "1 forceUpload", "1 writeLog", "1 forceUpload"));
  EXPECT_THAT(journal_.events, ElementsAre(Dict{{"Installer.LumoraMac.AppStore", "Yes"}},
                                           Dict{{"Installer.LumoraMac.LaunchWLAN", "Auto"}}));
}

TEST_F(LogControllerTest, WithoutRecordedValueDictionaryNothingIsRecorded) {
  controller_.updateOmbraDictForKey("Installer.LumoraMac.Interface", "USB");
  EXPECT_FALSE(controller_.OmbraSettingDictionary().has_value());
  // A logger is still made without the dictionary, but tracking was never allowed, so it is told
  // false.
  controller_.setupWithAppNameKey("LumoraOSX", &screen_);
  // The optional is empty here, so no writeLog appears in the journal below.
  controller_.sendOmbraEventWithDictionary(controller_.OmbraSettingDictionary());
  EXPECT_THAT(journal_.calls, ElementsAre("1 init", "1 setPermission false"));
  EXPECT_FALSE(journal_.configurations[0].contains("Installer.LumoraMac.Interface"));
}

TEST(LogControllerShared, IsOneInstanceWithTheInitialState) {
  // This is the process-wide instance, so the initial values hold only as long as no other test in
  // the same program changes it.
  VTLogController& shared = VTLogController::sharedController();
  EXPECT_EQ(&shared, &VTLogController::sharedController());
  EXPECT_FALSE(shared.isTrackingAllowed());
  EXPECT_FALSE(shared.isOmbraBaseURLDeployment());
  EXPECT_FALSE(shared.OmbraSettingDictionary().has_value());
  EXPECT_EQ(shared.omLogger(), nullptr);
}

TEST_F(LogControllerTest, WithoutConsentTheComponentDiscardsWhatItKept) {
  controller_.setIsTrackingAllowed(true);
  controller_.discardWithoutConsent();
  // With consent given, the call returns before it makes a logger.
  EXPECT_TRUE(journal_.calls.empty());
  controller_.setIsTrackingAllowed(false);
  controller_.discardWithoutConsent();
  // The release within the call shows that the logger was made for the discarding alone and not
  // kept as the current one.
  EXPECT_THAT(journal_.calls, ElementsAre("1 init", "1 setPermission false", "1 release"));
}

}  // namespace
}  // namespace vt
