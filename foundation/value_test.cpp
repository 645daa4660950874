/*
 * Checks how dictionaries and values treat absent keys, other types, replacement and number
 * conversion. It also runs the dictionary helper functions, whose adding and setting must differ
 * in the same way as Dict::add and Dict::set.
 */
#include "foundation/value.h"

#include <gtest/gtest.h>

#include "foundation/dictionary_utility.h"

namespace vt {
namespace {

TEST(Dict, AbsentKeyDiffersFromEmptyValue) {
  Dict d;
  d.set("empty", "");
  EXPECT_NE(d.find("empty"), nullptr);
  EXPECT_EQ(d.find("missing"), nullptr);
  EXPECT_EQ(d.text("empty", "fallback"), "");
  EXPECT_EQ(d.text("missing", "fallback"), "fallback");
}

TEST(Dict, TypedLookupsGiveFallbackForOtherTypes) {
  Dict d{{"s", "text"}, {"i", 7}, {"b", true}, {"d", Dict{{"k", 1}}}, {"a", Array{1, 2}}, {"x", Data{1, 2}}};
  EXPECT_EQ(d.integer("s", -1), -1);
  EXPECT_EQ(d.integer("i"), 7);
  // Numbers convert instead of falling back: the integer 7 reads as true, and the boolean below
  // reads as 1.
  EXPECT_TRUE(d.boolean("i"));
  EXPECT_EQ(d.integer("b"), 1);
  EXPECT_EQ(d.text("i", "no"), "no");
  EXPECT_EQ(d.dict("s"), nullptr);
  ASSERT_NE(d.dict("d"), nullptr);
  EXPECT_EQ(d.dict("d")->integer("k"), 1);
  ASSERT_NE(d.array("a"), nullptr);
  EXPECT_EQ(d.array("a")->size(), 2u);
  ASSERT_NE(d.data("x"), nullptr);
  EXPECT_EQ(*d.data("x"), (Data{1, 2}));
  EXPECT_FALSE(d.boolean("s", false));
}

TEST(DictionaryUtility, AddKeepsTheFirstValueAndSetReplaces) {
  Dict d;
  EXPECT_TRUE(VTCFDictionaryUtilityAddString(d, "k", "first"));
  // The key is taken, so the add is refused even though the new value has another type.
  EXPECT_FALSE(VTCFDictionaryUtilityAddNumber(d, "k", 2));
  EXPECT_EQ(d.text("k"), "first");
  VTCFDictionaryUtilitySetValue(d, "k", Value(3));
  EXPECT_EQ(d.integer("k"), 3);
  EXPECT_TRUE(VTCFDictionaryUtilityAddBoolean(d, "b", false));
  // The explicit length of 3 keeps the zero byte and the b; without it the view would end after
  // the a.
  EXPECT_TRUE(VTCFDictionaryUtilityAddDataFromString(d, "data", std::string_view("a\0b", 3)));
  EXPECT_EQ(*d.data("data"), (Data{'a', 0, 'b'}));
  EXPECT_EQ(VTCFDictionaryUtilityGetValue(d, "none"), nullptr);
  EXPECT_EQ(VTCFDictionaryUtilityCreateKey(nullptr), "");

  Dict target{{"k", "old"}, {"keep", 1}};
  VTCFDictionaryUtilityCopyAll(target, d);
  EXPECT_EQ(target.integer("k"), 3);
  EXPECT_EQ(target.integer("keep"), 1);
  // d brings k, b and data, and target had keep: k is replaced, not counted twice, which makes
  // four.
  EXPECT_EQ(target.size(), 4u);

  std::optional<Dict> owned = target;
  VTCFDictionaryUtilityRelease(owned);
  EXPECT_FALSE(owned.has_value());
}

TEST(Value, NumbersConvertBetweenIntegerRealAndBoolean) {
  EXPECT_EQ(Value(2.9).asInteger(), 2);
  EXPECT_EQ(Value(true).asInteger(), 1);
  // The largest unsigned 32-bit number must stay positive when widened, not become -1.
  EXPECT_EQ(Value(std::uint32_t{0xFFFFFFFF}).asInteger(), 0xFFFFFFFFll);
  EXPECT_EQ(Value("1").asInteger(), std::nullopt);
  EXPECT_EQ(Value(0).asBoolean(), false);
  EXPECT_TRUE(Value(Dict{}).isDict());
  // Both read as the integer 1, but equality compares the stored type as well.
  EXPECT_NE(Value(1), Value(true));
}

}  // namespace
}  // namespace vt
