/*
 * Checks how the controller turns OID texts and information types into the entry, column and table
 * records that the SNMP engine works on, without any traffic. Each test owns the arrays to be
 * filled, calls one of the make methods and compares both the return code and the records. The
 * records matter even after a refusal, because a result of 1 for one entry does not stop the
 * others from being filled.
 */
#include "devices/snmp/snmp_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "devices/snmp/snmp_columns.h"
#include "foundation/log.h"

namespace vt {
namespace {

using Arcs = std::vector<std::uint16_t>;

// The entries point into arcs, so arcs must keep its size after construction, and a copy would
// still point at the buffers of the original.
struct Entries {
  std::vector<std::array<std::uint16_t, kVTSNMPMaxArcs>> arcs;
  std::vector<VtOID> entries;
  explicit Entries(std::size_t n) : arcs(n), entries(n) {
    for (std::size_t i = 0; i < n; ++i) entries[i].name.arcs = arcs[i].data();
  }
  Arcs name(std::size_t i) const {
    return Arcs(arcs[i].begin(), arcs[i].begin() + entries[i].name.length);
  }
};

TEST(SNMPController, SplitsOIDTextsIntoArcs) {
  struct Case {
    std::string text;
    Arcs arcs;
  };
  // A part that is empty, not a number or above 65535 becomes arc 0 and still takes its place, so
  // the leading dot of .1.3.6 gives four arcs, not three.
  const Case cases[] = {
      {"1.3.6.1.2.1.2.2.1.6", {1, 3, 6, 1, 2, 1, 2, 2, 1, 6}},
      {".1.3.6", {0, 1, 3, 6}},
      {"", {0}},
      {"1.x.3.", {1, 0, 3, 0}},
      {"1.3.65535.65536", {1, 3, 65535, 0}},  // an arc is 16 bits
  };
  for (const Case& c : cases) {
    Entries e(1);
    EXPECT_EQ(VTSNMPController().makeVtOIDWithObjectIDs({c.text}, {2}, e.entries.data()), 0)
        << c.text;
    EXPECT_EQ(e.name(0), c.arcs) << c.text;
    EXPECT_EQ(e.entries[0].name.count, c.arcs.size()) << c.text;
    EXPECT_EQ(e.entries[0].type, kVTSNMPTagOctetString);
  }
}

TEST(SNMPController, RefusesTooManyPartsAndUnknownTypesButFillsTheRest) {
  std::string longest = "1";
  for (int i = 1; i < 255; ++i) longest += ".1";  // 255 parts: still accepted
  std::string tooLong = longest + ".1";           // 256 parts
  LogCapture log;
  Entries e(4);
  VTSNMPController controller;
  int rc = controller.makeVtOIDWithObjectIDs({longest, tooLong, "1.3.6.1", "1.3.6.2"}, {1, 1, 3, 2},
                                             e.entries.data());
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(e.entries[0].name.length, 255);
  EXPECT_EQ(e.entries[0].type, kVTSNMPTagInteger);
  // The refused name still records its part count, so a length alone does not show that a name is
  // usable.
  EXPECT_EQ(e.entries[1].name.length, 256);
  EXPECT_EQ(e.entries[2].type, 0);
  EXPECT_EQ(e.name(3), (Arcs{1, 3, 6, 2}));
  EXPECT_EQ(e.entries[3].type, kVTSNMPTagOctetString);
  EXPECT_TRUE(log.contains("! OID element count is invalid"));
  EXPECT_TRUE(log.contains("! Detect Unknown InformationType"));
}

TEST(SNMPController, FillsNothingForACountBelowOne) {
  Entries e(1);
  // A marker value: finding it again afterwards shows that the entry was not touched.
  e.entries[0].type = 99;
  EXPECT_EQ(VTSNMPController().makeVtOIDWithObjectIDs({"1.3.6"}, {1}, e.entries.data(), 0), 0);
  EXPECT_EQ(e.entries[0].type, 99);
}

TEST(SNMPController, BuildsColumnsKeyedByTheOIDText) {
  std::vector<std::string> oids = {"1.3.6.1", "1.3.6.2", "1.3.6.3"};
  std::vector<VtTableColumn> columns(3);
  LogCapture log;
  EXPECT_EQ(VTSNMPController().makeVtTableColumnWithObjectIDs(oids, {1, 2, 7}, columns.data()), 1);
  // This compares pointers, not characters: the key is the caller's own text, so oids must outlive
  // columns.
  EXPECT_EQ(columns[0].key, oids[0].c_str());
  EXPECT_EQ(columns[0].valueFunction, &VTSNMPColumnInteger);
  EXPECT_EQ(columns[1].valueFunction, &VTSNMPColumnString);
  EXPECT_EQ(columns[2].valueFunction, nullptr);
  EXPECT_TRUE(log.contains("! Detect Unknown InformationType"));
}

TEST(SNMPController, TableStopsBeforeTheColumnsWhenAnEntryIsRefused) {
  Entries e(1);
  VtTableColumn column{"untouched", nullptr};
  VtTableDesc table{e.entries.data(), 0, &column};
  EXPECT_EQ(VTSNMPController().makeVtTableDescWithObjectIDs({"1.3.6"}, {5}, table), 1);
  EXPECT_STREQ(column.key, "untouched");

  std::vector<std::string> oids = {"1.3.6.1.4.1.2435.1", "1.3.6.1.4.1.2435.2"};
  Entries two(2);
  std::vector<VtTableColumn> columns(2);
  VtTableDesc good{two.entries.data(), 0, columns.data()};
  EXPECT_EQ(VTSNMPController().makeVtTableDescWithObjectIDs(oids, {2, 1}, good), 0);
  // The count went in as 0; the form without countOID sets it from the number of texts.
  EXPECT_EQ(good.count, 2);
  EXPECT_EQ(columns[1].key, oids[1].c_str());
  EXPECT_EQ(two.entries[1].type, kVTSNMPTagInteger);
}

}  // namespace
}  // namespace vt
