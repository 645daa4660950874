/*
 * Calls the column functions directly on hand-made bindings, without codec or network. A table of
 * cases pairs a function and a binding with the value it should store, or with none when it should
 * refuse. A second test covers two values under one key.
 */
#include "devices/snmp/snmp_columns.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vt {
namespace {

struct Binding {
  // The binding points to view and view points into bytes, so the three live and move together as
  // one object.
  VTSNMPVarBind binding;
  std::string bytes;
  VTSNMPOctetBuffer view;

  Binding(std::uint64_t type, std::string octets, std::uint64_t integer = 0)
      : bytes(std::move(octets)) {
    // The view is taken from the member after the move, not from the argument. A short string may
    // keep its characters inside the object, so a pointer taken earlier could go stale.
    view = VTSNMPOctetBuffer{static_cast<std::uint16_t>(bytes.size()),
                             static_cast<std::uint16_t>(bytes.size()),
                             reinterpret_cast<std::uint8_t*>(bytes.data())};
    binding.type = type;
    binding.integer = integer;
    binding.octets = &view;
  }
  Binding(const Binding&) = delete;  // the views point into the object itself
};

TEST(SNMPColumns, StoreValuesOfTheirTypeAndRefuseOthers) {
  struct Case {
    const char* what;
    // The same function is put into the column and called directly, as the functions do not look
    // at that field.
    VTSNMPColumnFunction function;
    Binding binding;
    std::optional<Value> stored;  // none: the function refuses
  };
  // The braces build each Binding in place, which is what allows its copy constructor to be
  // deleted.
  const Case cases[] = {
      {"text", VTSNMPColumnString, {kVTSNMPTagOctetString, "VT-1000"}, Value("VT-1000")},
      {"text up to a zero byte",
       VTSNMPColumnString,
       {kVTSNMPTagOctetString, std::string("AB\0CD", 5)},
       Value("AB")},
      {"bytes that are not UTF-8",
       VTSNMPColumnString,
       {kVTSNMPTagOctetString, "ab\xFF\xFE"},
       Value("")},
      {"UTF-8 beyond ASCII",
       VTSNMPColumnString,
       {kVTSNMPTagOctetString, "\xE3\x83\x97"},
       Value("\xE3\x83\x97")},
      {"an empty text", VTSNMPColumnString, {kVTSNMPTagOctetString, ""}, Value("")},
      {"text from an INTEGER", VTSNMPColumnString, {kVTSNMPTagInteger, "", 5}, std::nullopt},
      {"text from an IpAddress", VTSNMPColumnString, {kVTSNMPTagIpAddress, "abcd"}, std::nullopt},
      {"an integer", VTSNMPColumnInteger, {kVTSNMPTagInteger, "", 42}, Value(42)},
      {"a negative integer", VTSNMPColumnInteger, {kVTSNMPTagInteger, "", 0xFFFFFFFFu}, Value(-1)},
      {"an integer from a Counter", VTSNMPColumnInteger, {kVTSNMPTagCounter, "", 1}, std::nullopt},
      {"an integer from a Gauge", VTSNMPColumnInteger, {kVTSNMPTagGauge, "", 1}, std::nullopt},
      {"an integer from TimeTicks",
       VTSNMPColumnInteger,
       {kVTSNMPTagTimeTicks, "", 1},
       std::nullopt},
      {"an integer from NULL", VTSNMPColumnInteger, {kVTSNMPTagNull, ""}, std::nullopt},
      {"data from octets",
       VTSNMPColumnData,
       {kVTSNMPTagOctetString, std::string("\x00\x01", 2)},
       Value(Data{0, 1})},
      {"data from an integer",
       VTSNMPColumnData,
       {kVTSNMPTagInteger, "", 0x0102u},
       Value(Data{0x02, 0x01, 0, 0, 0, 0, 0, 0})},
      {"data from a Counter", VTSNMPColumnData, {kVTSNMPTagCounter, "", 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    Dict result;
    VtTableColumn column{"1.3.6.1.4.1.2435.1", c.function};
    int rc = c.function(result, column, c.binding.binding, 0);
    if (!c.stored) {
      EXPECT_EQ(rc, 1) << c.what;
      // A refusal must also leave the dictionary as it was, not just return 1.
      EXPECT_TRUE(result.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(rc, 0) << c.what;
    // The value has to be found under the column's key. ASSERT stops here on a miss, because the
    // next check dereferences the pointer.
    const Value* value = result.find("1.3.6.1.4.1.2435.1");
    ASSERT_NE(value, nullptr) << c.what;
    EXPECT_EQ(*value, *c.stored) << c.what;
  }
}

TEST(SNMPColumns, KeepTheFirstValueStoredUnderAKey) {
  Dict result;
  VtTableColumn column{"key", VTSNMPColumnString};
  Binding first(kVTSNMPTagOctetString, "first");
  Binding second(kVTSNMPTagOctetString, "second");
  EXPECT_EQ(VTSNMPColumnString(result, column, first.binding, 0), 0);
  // The second call returns 0 although nothing is stored: the result tells only that the type
  // matched, not that the value was added.
  EXPECT_EQ(VTSNMPColumnString(result, column, second.binding, 0), 0);
  EXPECT_EQ(result.text("key"), "first");
}

}  // namespace
}  // namespace vt
