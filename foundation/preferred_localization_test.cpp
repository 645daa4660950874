#include "foundation/preferred_localization.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(PreferredLocalizationTest, TheUsersOrderThenEnglishThenTheFirst) {
  struct Case {
    std::vector<std::string> candidates;
    std::vector<std::string> userLanguages;
    std::optional<std::string> preferred;
  };
  const Case cases[] = {
      {{"en", "ja"}, {"ja", "en"}, "ja"},
      {{"en", "ja"}, {"fr", "ja"}, "ja"},  // the first of the user's languages that matches
      {{"en", "ja_JP"}, {"ja"}, "ja_JP"},  // a language matches its regional forms
      {{"en", "ja-JP"}, {"ja"}, "ja-JP"},
      {{"en", "jav"}, {"ja"}, "en"},       // but not a longer name that begins alike
      {{"ja", "fr"}, {"fr_CA"}, "ja"},     // a regional language does not match its base
      {{"de", "en", "ja"}, {"fr"}, "en"},  // none matches: English
      {{"de", "ja"}, {"fr"}, "de"},        // no English: the first candidate
      {{"de", "ja"}, {""}, "de"},          // an empty language matches nothing
      {{"de", "ja"}, {}, "de"},
      {{}, {"en"}, std::nullopt},  // no candidates: none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(preferredLocalization(c.candidates, c.userLanguages), c.preferred)
        << (c.candidates.empty() ? "" : c.candidates.back()) << " "
        << (c.userLanguages.empty() ? "" : c.userLanguages.front());
  }
}

}  // namespace
}  // namespace vt
