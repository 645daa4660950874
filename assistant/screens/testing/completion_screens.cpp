/*
 * Sets up a test medium with the assistant's resources linked in, points the fake system at it and
 * listens on the shared notification center for what the screens post. The constructor does all of
 * this, so a test can load a screen at once and call writeMedium again when it needs another
 * catalog. Expected texts come from the linked string table.
 */
#include "assistant/screens/testing/completion_screens.h"

#include <QLabel>
#include <algorithm>

#include "assistant/screens/notifications.h"
#include "assistant/screens/testing/screen_resources.h"
#include "foundation/files.h"
#include "foundation/notification_center.h"
#include "foundation/plist.h"

namespace vt {

CompletionScreensTest::CompletionScreensTest() {
  system_.root = medium_.root();
  EXPECT_TRUE(linkAssistantResources(medium_.path("LumoraOSX")));
  Dict common = TestMedium::commonInfo();
  common.set("VenderName", kVendor);
  EXPECT_TRUE(medium_.writeCommonInfo(common));
  writeMedium("");
  NotificationCenter& center = NotificationCenter::defaultCenter();
  // The Next notifications overwrite one string, so the last one wins; the two names below are
  // appended to a list and can be counted.
  center.addObserver(this, kNotificationNextButtonEnable,
                     [this](const Notification&) { nextButton_ = "enabled"; });
  center.addObserver(this, kNotificationNextButtonDisable,
                     [this](const Notification&) { nextButton_ = "disabled"; });
  for (const char* name :
       {kNotificationMobileSetupViewDisplay, kNotificationMobileDownloadCloseBtnClick}) {
    center.addObserver(this, name, [this, name](const Notification&) { posted_.push_back(name); });
  }
}

CompletionScreensTest::~CompletionScreensTest() {
  // The center outlives the fixture and its callbacks hold this, so they must go before the
  // members do.
  NotificationCenter::defaultCenter().removeObserver(this);
}

void CompletionScreensTest::writeMedium(const std::string& modelType, const Dict& cdExtra) {
  Dict cd{{"ContainedModel", Dict{{"Vantrel DX-2700", true}}}};
  for (const auto& [key, value] : cdExtra) cd.set(key, value);
  EXPECT_TRUE(medium_.writeCDInfo(cd));
  EXPECT_TRUE(medium_.writeModelInfo(
      Dict{{"Model", Dict{{"Vantrel DX-2700", Dict{{"Type", modelType}}}}}}));
}

void CompletionScreensTest::removeStringTable() {
  // en.lproj is a symbolic link, so this deletes the link and leaves the source tree alone. Call
  // englishText before it, since that reads through the link.
  EXPECT_EQ(std::remove(medium_.path("LumoraOSX/Resources/en.lproj").c_str()), 0);
}

std::string CompletionScreensTest::englishText(const std::string& key) const {
  Dict table = readPlistDict(medium_.path("LumoraOSX/Resources/en.lproj/Localizable.plist"));
  EXPECT_TRUE(table.contains(key)) << key;
  return table.text(key);
}

int CompletionScreensTest::notifications(const std::string& name) const {
  // Counts just the two names recorded in posted_; asking for a Next notification gives 0.
  return static_cast<int>(std::count(posted_.begin(), posted_.end(), name));
}

std::string CompletionScreensTest::labelText(const QWidget& screen, const char* name) {
  auto* label = screen.findChild<QLabel*>(name);
  // EXPECT does not end the function, so the null check below is still needed.
  EXPECT_NE(label, nullptr) << name;
  return label ? label->text().toStdString() : std::string();
}

}  // namespace vt
