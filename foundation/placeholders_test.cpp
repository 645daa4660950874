/*
 * Runs one table through both functions: too few arguments, too many, none needed, and a lone "%"
 * that is no placeholder.
 */
#include "foundation/placeholders.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(PlaceholdersTest, FilledInOrderNeverInsideAnArgument) {
  struct Case {
    std::string format;
    std::vector<std::string> arguments;
    std::string filled;
    std::size_t count;
  };
  const Case cases[] = {
      {"https://x.example/%@/faq?lang=%@&country=%@", {"px", "en", "us"},
       "https://x.example/px/faq?lang=en&country=us", 3},
      {"%@ [Test Mode]", {"LumoraOSX"}, "LumoraOSX [Test Mode]", 1},
      {"%@ and %@", {"%@"}, "%@ and %@", 2},  // the argument's own placeholder stays unfilled
      {"%@%@", {"a", "b", "c"}, "ab", 2},
      {"none", {"a"}, "none", 0},
      {"%", {"a"}, "%", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fillPlaceholders(c.format, c.arguments), c.filled) << c.format;
    // The count is taken from the unfilled format, so "%@%@" gives 2 although three arguments were
    // passed.
    EXPECT_EQ(countPlaceholders(c.format), c.count) << c.format;
  }
}

}  // namespace
}  // namespace vt
