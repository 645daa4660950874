/*
 * Pins down the exact text forms the conversions produce and how the input formatter judges an
 * edit. The conversion cases run from text to digits to divided form, then back from divided form
 * to text. The formatter cases compare a field before and after one edit, with limits small enough
 * to reach in a few characters.
 */
#include "usbwizard/model/translate.h"

#include <gtest/gtest.h>

#include "usbwizard/model/input_formatter.h"

namespace vt {
namespace {

TEST(TAVOTranslateTest, TextForms) {
  struct Case {
    std::string text, digits, divided;
  };
  // The two bytes of the last case show that digits come from the UTF-8 encoding: one character
  // gives two pairs and therefore no "0x" prefix.
  for (const Case& c : {Case{"", "", ""}, Case{"a", "61", "0x61"}, Case{"ab", "6162", "61-62"},
                        Case{"Ab", "4162", "41-62"}, Case{"abc", "616263", "61-62-63"},
                        Case{"\xc3\xa9", "c3a9", "c3-a9"}}) {
    EXPECT_EQ(TAVOTranslate::getDecodedString(c.text), c.digits);
    EXPECT_EQ(TAVOTranslate::dividingString(c.digits), c.divided);
  }
  // Odd lengths keep their last three digits together; one and three digits stay as they are.
  EXPECT_EQ(TAVOTranslate::dividingString("abcde"), "ab-cde");
  // Seven digits give 7 / 2 - 1 = 2 dashes, so the last group takes the three digits left over.
  EXPECT_EQ(TAVOTranslate::dividingString("abcdefg"), "ab-cd-efg");
  EXPECT_EQ(TAVOTranslate::dividingString("abc"), "abc");
  EXPECT_EQ(TAVOTranslate::dividingString("a"), "a");
}

TEST(TAVOTranslateTest, AddressesAndNumbers) {
  EXPECT_EQ(TAVOTranslate::stringIPToHexFormatString("192.168.1.20"), "C0-A8-01-14");
  EXPECT_EQ(TAVOTranslate::stringIPToHexFormatString("10.0.0.255"), "0A-00-00-FF");
  EXPECT_EQ(TAVOTranslate::stringIPToHexFormatString("192.168.0.1"), "C0-A8-00-01");
  EXPECT_EQ(TAVOTranslate::intToString(0), "00");
  EXPECT_EQ(TAVOTranslate::intToString(171), "AB");
  EXPECT_EQ(TAVOTranslate::stringToLong("1D040"), 0x1D040u);
  EXPECT_EQ(TAVOTranslate::stringToLong("FFFFF"), 0xFFFFFu);
  EXPECT_EQ(TAVOTranslate::stringToLong("ff"), 0xFFu);
  EXPECT_EQ(TAVOTranslate::stringToLong("1z"), 0x10u);  // a non-digit counts as 0
  EXPECT_EQ(TAVOTranslate::stringToLong(""), 0u);
}

TEST(TAVOTranslateTest, CertificateNamesBackToText) {
  EXPECT_EQ(TAVOTranslate::UTF8StrToString("41-62"), "Ab");
  EXPECT_EQ(TAVOTranslate::UTF8StrToString("e6-97-a5-e6-9c-ac"), "\xe6\x97\xa5\xe6\x9c\xac");
  EXPECT_EQ(TAVOTranslate::UTF8StrToString("41-00-42"), "A");  // ends at a zero byte
  // The first pair is "0x", which reads as the byte 0 and ends the text at once; the result is an
  // empty text, not a missing one.
  EXPECT_EQ(TAVOTranslate::UTF8StrToString("0x61"), "");       // the one-byte form is not read
  EXPECT_FALSE(TAVOTranslate::UTF8StrToString("c3"));          // not UTF-8
}

TEST(TAVOInputFormatterTest, PartialStrings) {
  TAVOInputFormatter ascii(5, TAVOInputFormatter::kASCIIOnly);
  TAVOInputFormatter any(4, TAVOInputFormatter::kAnyText);
  // Mode 3 refuses even one letter, although the limit of 10 leaves room for it.
  TAVOInputFormatter none(10, 3);
  struct Case {
    const TAVOInputFormatter* f;
    std::string newText;
    std::size_t newStart;
    std::string oldText;
    std::size_t oldStart;
    bool valid;
  };
  // The limit counts bytes while the positions count characters: two accented letters fill a limit
  // of 4 at position 2. A deletion passes even when the text left behind holds a non-ASCII letter.
  for (const Case& c : {
           Case{&ascii, "abc", 3, "ab", 2, true},
           Case{&ascii, "ab\xc3\xa9", 3, "ab", 2, false},           // é typed
           Case{&ascii, "a\xc3\xa9z", 1, "a\xc3\xa9zz", 2, true},   // a deletion is accepted
           Case{&ascii, "abcdef", 6, "abcde", 5, false},            // over the limit
           Case{&ascii, "abcd", 3, "abcde", 5, true},               // deleting from a full field
           Case{&any, "\xc3\xa9\xc3\xa9", 2, "\xc3\xa9", 1, true},  // 4 bytes
           Case{&any, "\xc3\xa9\xc3\xa9z", 3, "\xc3\xa9\xc3\xa9", 2, false},  // 5 bytes
           Case{&none, "a", 1, "", 0, false},
       }) {
    EXPECT_EQ(c.f->isPartialStringValid(c.newText, c.newStart, c.oldText, c.oldStart), c.valid)
        << c.newText;
  }
  Value text("abc");
  Value number(3);
  EXPECT_EQ(TAVOInputFormatter::stringForObjectValue(&text), "abc");
  // A number is not turned into text; it gives no string.
  EXPECT_FALSE(TAVOInputFormatter::stringForObjectValue(&number));
  EXPECT_EQ(TAVOInputFormatter::getObjectValue("x"), Value("x"));
}

}  // namespace
}  // namespace vt
