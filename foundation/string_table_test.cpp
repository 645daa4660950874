/*
 * Writes small English and Japanese tables into a temporary folder and checks which one is loaded
 * and what look-ups give.
 */
#include "foundation/string_table.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

TEST(StringTable, LanguageOrderFallbackAndKey) {
  TestFolder dir;
  ASSERT_TRUE(makeDirectories(dir.path("en.lproj")));
  ASSERT_TRUE(makeDirectories(dir.path("ja.lproj")));
  ASSERT_TRUE(writePlistAtomically(dir.path("en.lproj/Localizable.plist"), Value(Dict{{"BTN_CLOSE", "Close"}, {"N", 3}})));
  ASSERT_TRUE(writePlistAtomically(dir.path("ja.lproj/Localizable.plist"), Value(Dict{{"BTN_CLOSE", "Tojiru"}})));

  // There is no fr.lproj, so the second choice, ja, is loaded before English is tried.
  EXPECT_EQ(StringTable::load(dir.root(), {"fr", "ja"}).text("BTN_CLOSE"), "Tojiru");
  StringTable en = StringTable::load(dir.root(), {"fr"});
  EXPECT_EQ(en.text("BTN_CLOSE", "fallback"), "Close");
  EXPECT_EQ(en.text("MISSING", "fallback"), "fallback");
  EXPECT_EQ(en.text("MISSING"), "MISSING");
  // N holds the integer 3, which is not a text, so the fallback is given.
  EXPECT_EQ(en.text("N", "not text"), "not text");
  EXPECT_EQ(StringTable::load(dir.path("none"), {"en"}).text("BTN_CLOSE", "Close"), "Close");
}

}  // namespace
}  // namespace vt
