/*
 * Checks that case folding touches the ASCII letters alone, even under a UTF-8 locale.
 */
#include "foundation/ascii.h"

#include <gtest/gtest.h>

#include <clocale>

namespace vt {
namespace {

TEST(AsciiTest, OnlyASCIILettersChangeWhateverTheLocale) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  EXPECT_EQ(asciiLowercase("Vantrel ZX-310 \xC3\x84\xC4\xB0"), "vantrel zx-310 \xC3\x84\xC4\xB0");
  EXPECT_EQ(asciiLowercase("US"), "us");
  EXPECT_EQ(asciiLowercase("@[`{"), "@[`{");  // the neighbours of the letter ranges
  EXPECT_TRUE(asciiEqualIgnoringCase("MFG:Vantrel", "mfg:VANTREL"));
  EXPECT_FALSE(asciiEqualIgnoringCase("Vantrel", "Vantrel "));
  // The upper and lower case of one accented letter: bytes 84 and A4 differ, so they are unequal.
  EXPECT_FALSE(asciiEqualIgnoringCase("\xC3\x84", "\xC3\xA4"));
  // The locale belongs to the whole process, so it is put back for later tests.
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace vt
