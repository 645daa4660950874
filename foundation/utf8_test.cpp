#include "foundation/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

TEST(UTF8, AcceptsWellFormedAndRefusesTheRest) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"\xC3\xA9t\xC3\xA9", true},         // two-byte forms
      {"\xE3\x83\x97\xE3\x83\xAA", true},  // three-byte forms
      {"\xF0\x9F\x96\xA8", true},          // four-byte form
      {"\xC0\xAF", false},                 // overlong
      {"\xE0\x80\xAF", false},             // overlong three-byte
      {"\xED\xA0\x80", false},             // surrogate
      {"\xF4\x90\x80\x80", false},         // above U+10FFFF
      {"\xFF", false},
      {"abc\xC3", false},  // cut short
      {"\xC3(", false},    // bad continuation
  };
  for (const Case& c : cases) EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
}  // namespace vt
