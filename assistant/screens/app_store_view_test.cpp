/*
 * Checks which offer the screen shows for different media, with and without the string table, and
 * what its button does with and without a usable address. The medium, the string table and the
 * record of opened addresses come from the shared fixture, so each test prepares those before it
 * loads the view or presses the button.
 */
#include "assistant/screens/app_store_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "assistant/logging/testing/recording_logger.h"
#include "assistant/screens/testing/completion_screens.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

class AppStoreViewTest : public CompletionScreensTest {
 protected:
  struct Offer {
    const char* modelType;
    std::string title;
    std::string description;
    std::string button;
  };
  // Writes the medium before loading each view, because the view picks its texts while it is being
  // set up. Labels and stored values are both compared, so a text that reaches only one of them is
  // noticed.
  void expectOffers(const std::vector<Offer>& offers) {
    for (const Offer& o : offers) {
      // Names the model type in a failure message, since all offers run through the same checks.
      SCOPED_TRACE(o.modelType);
      writeMedium(o.modelType);
      auto view = loadAs<AppStoreView>(kAppStoreView);
      EXPECT_EQ(labelText(*view, "appStoreTitle"), o.title);
      EXPECT_EQ(view->appStoreTitleValue(), o.title);
      EXPECT_EQ(labelText(*view, "appStoreDescriptionTextField"), o.description);
      EXPECT_EQ(view->appStoreTextFieldValue(), o.description);
      EXPECT_EQ(view->findChild<QPushButton*>("appStoreButton")->text().toStdString(), o.button);
    }
  }
};

TEST_F(AppStoreViewTest, OffersTheApplicationOfTheMediaKind) {
  // The scanner and the empty model type expect the same texts, which covers the branch for
  // everything that is not a label printer.
  expectOffers({
      {"LPRT", englishText("BS_BTN_LXE"), englishText("LXE_DESC1_TEXT"), englishText("PIXORA_BTN")},
      {"SCANNER", englishText("BS_BTN_PXA"), englishText("PIXORA_DESC1_TEXT"),
       englishText("PIXORA_BTN")},
      {"", englishText("BS_BTN_PXA"), englishText("PIXORA_DESC1_TEXT"), englishText("PIXORA_BTN")},
  });
}

TEST_F(AppStoreViewTest, WithoutTextsTheFallbacksShow) {
  // Must come before the views are loaded, so that the fallback texts in the code are used. The
  // strings below repeat those of awakeFromNib and have to change with them.
  removeStringTable();
  expectOffers({
      {"LPRT", "Labrix Editor",
       "This application lets you create, edit and print labels. Its web page, which opens in "
       "your browser, tells you how to download and install it. An Internet connection is "
       "required.",
       "Open the Web Page"},
      {"", "Pixora",
       "This application gives you access to printing, scanning and workflow functions. Its web "
       "page, which opens in your browser, tells you how to download and install it. An Internet "
       "connection is required.",
       "Open the Web Page"},
  });
}

TEST_F(AppStoreViewTest, DownloadButtonEnablesNextOpensTheStoreAndRecordsAtOnce) {
  // Set up before the click, whose handler fetches the shared controller.
  testing::RecordingSharedController recording;
  auto view = loadAs<AppStoreView>(kAppStoreView);
  recording.forwardStep(view.get());  // the device screen was left with recording allowed
  view->setURL("https://apps.example/us/app/pixora/id123");
  view->findChild<QPushButton*>("appStoreButton")->click();

  EXPECT_EQ(nextButton(), "enabled");
  EXPECT_THAT(system_.openedURLs(), ElementsAre("https://apps.example/us/app/pixora/id123"));
  // ElementsAre also checks the order: permission comes before the write, and the forced upload
  // comes last.
  EXPECT_THAT(recording.journal().calls,
              ElementsAre("1 init", "1 setPermission true", "1 writeLog", "1 forceUpload"));
  EXPECT_THAT(recording.journal().events,
              ElementsAre(Dict{{"Installer.LumoraMac.AppStore", "Yes"}}));
}

TEST_F(AppStoreViewTest, WithoutAValidAddressNothingIsOpened) {
  auto view = loadAs<AppStoreView>(kAppStoreView);
  // One view takes both cases in turn: no address, then a text that does not parse. Next is still
  // expected to be enabled, as the press posts that notification regardless.
  for (std::optional<std::string> url :
       {std::optional<std::string>(), std::optional<std::string>("not a url")}) {
    view->setURL(url);
    EXPECT_EQ(view->downloadURL(), std::nullopt);
    view->appStoreButtonAction();
  }
  EXPECT_TRUE(system_.openedURLs().empty());
  EXPECT_EQ(nextButton(), "enabled");
}

}  // namespace
}  // namespace vt
