// The engine and the controller against net-snmp's snmpd on 127.0.0.61:161, serving the maker's
// objects through our pass_persist handler.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "devices/snmp/snmp_controller.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/snmp_table.h"
#include "devices/snmp/testing/snmpd_agent.h"
#include "foundation/clock.h"

namespace vt {
namespace {

using testing::AgentObject;
using testing::SnmpdAgent;

constexpr const char* kAgent = "127.0.0.61";
const std::string kModel = "1.3.6.1.4.1.2435.99.1.1.0";
const std::string kCount = "1.3.6.1.4.1.2435.99.1.2.0";
const std::string kTextWithZero = "1.3.6.1.4.1.2435.99.1.3.0";
const std::string kNotUTF8 = "1.3.6.1.4.1.2435.99.1.4.0";
const std::string kCounter = "1.3.6.1.4.1.2435.99.1.5.0";
const std::string kGauge = "1.3.6.1.4.1.2435.99.1.6.0";
const std::string kBigCounter = "1.3.6.1.4.1.2435.99.1.7.0";
const std::string kSetting = "1.3.6.1.4.1.2435.99.2.1.0";
const std::string kName = "1.3.6.1.4.1.2435.99.2.2.0";
// Left out of makerObjects, so that the agent reports it as unknown.
const std::string kMissing = "1.3.6.1.4.1.2435.99.9.9.0";
// Ends in a dot, because the row number is appended to it.
const std::string kFirmwareRow = "1.3.6.1.4.1.2435.2.4.3.99.3.1.6.1.2.";

// Each entry gives the OID, whether it may be written, the type and the value. Only kSetting and
// kName are writable, and the write tests rely on that.
std::vector<AgentObject> makerObjects() {
  std::vector<AgentObject> objects = {
      {kModel, false, "string", "VT-1000 series"},
      {kCount, false, "integer", "-17"},
      {kTextWithZero, false, "octet", "41 42 00 43 44"},
      {kNotUTF8, false, "octet", "61 ff fe 62"},
      {kCounter, false, "counter", "123456"},
      {kGauge, false, "gauge", "12"},
      {kBigCounter, false, "counter", "4000000000"},
      {kSetting, true, "integer", "0"},
      {kName, true, "string", "Printer"},
  };
  const char* lines[] = {"MODEL=\"VT-1000\"", "SPEC=\"0401\"", "FIRMID=\"MAIN\"",
                         "FIRMVER=\"1.23\""};
  for (int row = 1; row <= 16; ++row) {
    // Rows 1 to 4 carry text and rows 5 to 16 are empty, so the table always has its sixteen rows.
    objects.push_back(
        {kFirmwareRow + std::to_string(row), false, "string", row <= 4 ? lines[row - 1] : ""});
  }
  return objects;
}

class SNMPAgent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The community is a setting of the whole process, and one test switches it, so each test
    // starts by putting it back.
    VTSNMPUseDefaultCommunity();
    ASSERT_TRUE(agent_.ready()) << agent_.log();
  }
  // The flag beside each community says whether it may write: the first may, the second can only
  // read.
  SnmpdAgent agent_{kAgent, makerObjects(), {{"rerariza", true}, {"dururod", false}}};
  VTSNMPController controller_;
};

TEST_F(SNMPAgent, ReadsATextAndANumberKeyedByTheirOIDs) {
  // The flag starts at 1, so that a 0 afterwards proves the call has set it. In the type list 2
  // asks for a text and 1 for an integer.
  std::uint8_t flag = 1;
  std::optional<Dict> result = controller_.getDeviceInformationsWithObjectIDs(
      std::vector<std::string>{kModel, kCount}, std::vector<int>{2, 1}, kAgent, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(result, (Dict{{kModel, "VT-1000 series"}, {kCount, Value(-17)}}));
}

TEST_F(SNMPAgent, TakesTextsUpToAZeroByteAndOnlyWhenTheyAreUTF8) {
  std::uint8_t flag = 1;
  std::optional<Dict> result = controller_.getDeviceInformationsWithObjectIDs(
      std::vector<std::string>{kTextWithZero, kNotUTF8}, std::vector<int>{2, 2}, kAgent, flag);
  // The bytes 41 42 00 43 44 stop at the zero and give AB. The second object holds ff and fe,
  // which UTF-8 never contains; its entry stays in the result with an empty text.
  EXPECT_EQ(result, (Dict{{kTextWithZero, "AB"}, {kNotUTF8, ""}}));
}

TEST_F(SNMPAgent, ReadsTheSixteenFirmwareRowsInOneRequest) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 16; ++row) rows.push_back(kFirmwareRow + std::to_string(row));
  std::uint8_t flag = 1;
  std::optional<Dict> result =
      controller_.getDeviceInformationsWithObjectIDs(rows, std::vector<int>(16, 2), kAgent, flag);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->size(), 16u);
  EXPECT_EQ(result->text(rows[0]), "MODEL=\"VT-1000\"");
  EXPECT_EQ(result->text(rows[3]), "FIRMVER=\"1.23\"");
  // The fallback text tells an empty row from a missing one: a row 16 that was absent would give
  // "absent".
  EXPECT_EQ(result->text(rows[15], "absent"), "");
}

TEST_F(SNMPAgent, CountersAndGaugesAreNotIntegers) {
  std::uint8_t flag = 1;
  // A refused value drops the entries before it; a refused last entry leaves no result.
  EXPECT_EQ(controller_.getDeviceInformationsWithObjectIDs(
                std::vector<std::string>{kCounter, kModel}, std::vector<int>{1, 2}, kAgent, flag),
            (Dict{{kModel, "VT-1000 series"}}));
  // Here the refused gauge comes last, so the model read before it is lost as well.
  EXPECT_EQ(controller_.getDeviceInformationsWithObjectIDs(std::vector<std::string>{kModel, kGauge},
                                                           std::vector<int>{2, 1}, kAgent, flag),
            std::nullopt);
  // The agent did answer, so a refused type is not a connection error.
  EXPECT_EQ(flag, 0);
}

TEST_F(SNMPAgent, ACounterOfFiveContentBytesMakesTheReplyMalformed) {
  // snmpd writes 4000000000 as 0x00 and four bytes, one more than a 32-bit integer may take.
  std::uint8_t flag = 0;
  // 4000000000 is 0xEE6B2800. Its top bit is set, so the encoding needs a leading zero byte to
  // stay positive, which makes five bytes. Unlike a refused type, this spoils the whole reply: the
  // model is lost too, and the flag goes from 0 to 1.
  EXPECT_EQ(
      controller_.getDeviceInformationsWithObjectIDs(std::vector<std::string>{kModel, kBigCounter},
                                                     std::vector<int>{2, 1}, kAgent, flag),
      std::nullopt);
  EXPECT_EQ(flag, 1);
}

TEST_F(SNMPAgent, WritesAnIntegerAndATextThatReadBack) {
  EXPECT_TRUE(controller_.setDeviceInformationsWithObjectID(kSetting, 1, Value(42), kAgent));
  EXPECT_TRUE(controller_.setDeviceInformationsWithObjectID(kName, 2, Value("Office 3F"), kAgent));
  std::uint8_t flag = 1;
  // Reading back through a separate request shows that the agent stored the values, not merely
  // that it accepted the writes.
  EXPECT_EQ(controller_.getDeviceInformationsWithObjectIDs(
                std::vector<std::string>{kSetting, kName}, std::vector<int>{1, 2}, kAgent, flag),
            (Dict{{kSetting, Value(42)}, {kName, "Office 3F"}}));
}

TEST_F(SNMPAgent, AnSNMPErrorGivesNoResultAndNoConnectionError) {
  std::vector<std::string> oids = {kModel, kMissing};
  std::vector<std::array<std::uint16_t, kVTSNMPMaxArcs>> arcs(2);
  std::vector<VtOID> entries(2);
  std::vector<VtTableColumn> columns(2);
  // The entries point into the arcs vector, which must therefore not be resized while the table is
  // in use.
  for (int i = 0; i < 2; ++i) entries[i].name.arcs = arcs[i].data();
  // The table is built by hand because the test wants the error status and index, which the
  // controller's read calls used elsewhere here do not hand out. The row count starts at 0 and is
  // filled in by the next call.
  VtTableDesc table{entries.data(), 0, columns.data()};
  ASSERT_EQ(controller_.makeVtTableDescWithObjectIDs(oids, {2, 2}, table), 0);
  std::uint8_t flag = 1;
  std::int32_t status = 0;
  std::int32_t index = 0;
  EXPECT_EQ(VTSNMPGetWithTableDesc(table, kAgent, flag, &status, &index), std::nullopt);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(status, 2);  // noSuchName
  // The index counts from 1, so 2 means kMissing, the second object asked for.
  EXPECT_EQ(index, 2);

  // Installed only now, so that it records just the pauses of the refused write and the test does
  // not have to sit through them.
  FakeClock clock;
  EXPECT_FALSE(
      controller_.setDeviceInformationsWithObjectID(kModel, 2, Value("read-only"), kAgent, 2));
  // A last argument of 2 gives two pauses of one second.
  EXPECT_EQ(clock.sleeps(), std::vector<Duration>(2, std::chrono::seconds(1)));
}

TEST_F(SNMPAgent, ThePartnerCommunityIsTheOneSent) {
  // The agent lets the partner community read but not write.
  VTSNMPUseOrvoCommunity();
  std::uint8_t flag = 1;
  // The same object is read and then written under one community, so the refusal below is due to
  // the missing write right and not to an unknown community.
  EXPECT_EQ(controller_.getDeviceInformationWithObjectID(kName, 2, kAgent, flag), Value("Printer"));
  FakeClock clock;
  EXPECT_FALSE(
      controller_.setDeviceInformationsWithObjectID(kName, 2, Value("Partner"), kAgent, 1));
  VTSNMPUseDefaultCommunity();
  // The same kind of write succeeds once the community is back, which shows that the object itself
  // is writable.
  EXPECT_TRUE(controller_.setDeviceInformationsWithObjectID(kName, 2, Value("Default"), kAgent, 1));
}

// Uses no fixture, so no agent is started, and it has to set the community itself.
TEST(SNMPNoAgent, AReadWithoutAnswerEndsAfterTwoAttemptsOfTwoSeconds) {
  VTSNMPUseDefaultCommunity();
  std::uint8_t flag = 0;
  // Real time is measured here, since the waiting itself is under test.
  auto start = std::chrono::steady_clock::now();
  std::optional<Value> value =
      VTSNMPController().getDeviceInformationWithObjectID(kModel, 2, "127.0.0.69", flag);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(value, std::nullopt);
  EXPECT_EQ(flag, 1);
  // Two readable waits of 2 seconds; no retransmission beyond the second attempt.
  EXPECT_GE(elapsed, std::chrono::milliseconds(3900));
  // Two waits make about 4 s. The lower bound allows 100 ms of timer slack, and the upper one
  // leaves room for a slow test machine.
  EXPECT_LT(elapsed, std::chrono::seconds(8));
}

}  // namespace
}  // namespace vt
