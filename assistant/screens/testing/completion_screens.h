#pragma once
// For the window tests of the agreement, App Store, device-log and completion screens: a medium
// of the maker with the assistant's layouts, images and texts, a fake system, and a record of the
// Next-button notifications the screens post.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/screens/screen_factory.h"
#include "platform/fake/fake_system.h"

namespace vt {

// The screen of that name, loaded from its layout.
template <typename T>
std::unique_ptr<T> loadAs(const char* name) {
  std::unique_ptr<Screen> screen = loadScreen(name);
  EXPECT_NE(screen, nullptr) << name;
  return std::unique_ptr<T>(static_cast<T*>(screen.release()));
}

class CompletionScreensTest : public ::testing::Test {
 protected:
  static constexpr const char kVendor[] = "Vantrel";

  CompletionScreensTest();
  ~CompletionScreensTest() override;

  // Writes the medium's catalog: the one model's "Type" and extra media-information keys.
  void writeMedium(const std::string& modelType, const Dict& cdExtra = {});
  // Takes the string table out of the bundle, so that fallbacks and keys show.
  void removeStringTable();
  // The English text of a key as the table gives it.
  std::string englishText(const std::string& key) const;
  std::string dataFolder() const { return medium_.root() + "/home/.local/share"; }
  // "enabled" or "disabled" by the last Next notification posted, "" when none was.
  const std::string& nextButton() const { return nextButton_; }
  int notifications(const std::string& name) const;

  static std::string labelText(const QWidget& screen, const char* name);

  TestMedium medium_;
  platform::FakeSystem system_;

 private:
  std::string nextButton_;
  std::vector<std::string> posted_;
};

}  // namespace vt
