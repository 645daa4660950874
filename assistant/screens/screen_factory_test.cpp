/*
 * Loads screens by name from a test bundle whose Resources lead to the assistant's own, and checks
 * that an unknown name gives none.
 */
#include "assistant/screens/screen_factory.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"
#include "foundation/bundle.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

class ScreenFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here keeps the test body from running without resources.
    ASSERT_TRUE(linkAssistantResources(folder.path("LumoraOSX")));
    Bundle::setMainPath(folder.path("LumoraOSX"));
  }
  // The main path is set through a static function and would otherwise still name this test's
  // folder afterwards.
  void TearDown() override { Bundle::setMainPath(""); }
  TestFolder folder;
};

TEST_F(ScreenFactoryTest, EveryScreenLoadsFromTheLayoutOfItsName) {
  for (const char* name : {kLogAgreementView, kAppStoreView, kZEBLogSettingView, kFirmUpdateView,
                           kSetupCompleteView, kMobileSetupView}) {
    std::unique_ptr<Screen> screen = loadScreen(name);
    // Stops the test on a null screen, which the next lines dereference.
    ASSERT_NE(screen, nullptr) << name;
    EXPECT_EQ(screen->layoutName(), name);
    EXPECT_FALSE(screen->findChildren<QWidget*>().isEmpty()) << name;
  }
}

TEST_F(ScreenFactoryTest, AnUnknownNameGivesNoView) {
  EXPECT_EQ(loadScreen("NoSuchView"), nullptr);
}

}  // namespace
}  // namespace vt
