/*
 * Feeds hand-written machine answers to the static parsing functions of TAVOSetupMachine and
 * compares the records, texts and numbers they return. Most list tests go through parse, which
 * frames bare lines as a complete answer, and they read the result by position: the capability
 * record at index 0, networks and certificates after it. The echo and integer tests call their
 * functions directly. The tests share only constant data, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "usbwizard/protocol/setup_machine.h"

namespace vt {
namespace {

// The name column stands directly after the line kind, where the parser expects it when it joins
// split names. 459713.* and 459714.* are the two columns without which a header is refused.
const std::string kLAP = "LAP,458848.*,458850.*,458853.*,459713.*,459714.*";

// Adds the count line, the line ends and the closing form feed. The form feed becomes a last line
// of unknown kind, which the parser passes over.
std::optional<Array> parse(const std::vector<std::string>& lines) {
  std::string payload = std::to_string(lines.size()) + "\r\n";
  for (const auto& l : lines) payload += l + "\r\n";
  return TAVOSetupMachine::strResultToArrResult(payload + "\f");
}

TEST(ScanAnswerTest, CapabilityAccessPointsAndCertificates) {
  std::optional<Array> list = parse(
      {"LDEV,458842,458843,458971.2,Auth,459333", "VDEV,7,1;3;4-8;11,00-80-92-AA-BB-CC,1D046,1",
       kLAP, "VAP,Home,1,2,3,4", "LCE,459331.*,459332.*", "VCE,1,41-62", "VCE,2,63-64"});
  ASSERT_TRUE(list);
  // One capability record, one network and two certificates.
  ASSERT_EQ(list->size(), 4u);
  // The entry 459329 is in neither LDEV nor VDEV: the parser adds it from the two VCE lines.
  EXPECT_EQ(*(*list)[0].asDict(), (Dict{{"LDEV", "VDEV"},
                                        {"458842", "7"},
                                        {"458843", "1;3;4-8;11"},
                                        {"458971.2", "00-80-92-AA-BB-CC"},
                                        {"Auth", "1D046"},
                                        {"459333", "1"},
                                        {"459329", 2}}));
  EXPECT_EQ(*(*list)[1].asDict(), (Dict{{"LAP", "VAP"},
                                        {"458848.*", "Home"},
                                        {"458850.*", "1"},
                                        {"458853.*", "2"},
                                        {"459713.*", "3"},
                                        {"459714.*", "4"}}));
  EXPECT_EQ(*(*list)[3].asDict(), (Dict{{"LCE", "VCE"}, {"459331.*", "2"}, {"459332.*", "63-64"}}));
}

// Network names and the one-line forms the parser must restore or reject.
TEST(ScanAnswerTest, NetworkNames) {
  // A case without a name expects the network's record to exist but to have no name entry.
  struct Case {
    std::string vap;
    std::optional<std::string> name;
  };
  for (const Case& c : {
           Case{"VAP,a$,b,1,2,3,4", "a,b"},          // an escaped comma
           Case{"VAP,a$,b$,c,1,2,3,4", "a,b,c"},     // two of them
           Case{"VAP,pay$$day,1,2,3,4", "pay$day"},  // an escaped dollar sign
           Case{"VAP,\xe5\xae\xb6$,caf\xc3\xa9,1,2,3,4", "\xe5\xae\xb6,caf\xc3\xa9"},
           Case{"VAP,Short,1", "Short"},  // fewer values than names
           Case{"VAP", std::nullopt},     // no values at all
       }) {
    std::optional<Array> list = parse({kLAP, c.vap});
    ASSERT_TRUE(list) << c.vap;
    ASSERT_EQ(list->size(), 2u) << c.vap;
    const Dict& ap = *(*list)[1].asDict();
    if (c.name) {
      EXPECT_EQ(ap.text("458848.*"), *c.name) << c.vap;
      // The other named cases must still end with 4 under the last column, which shows that
      // joining the name did not shift the values behind it. The short line has no value for that
      // column.
      if (c.vap != "VAP,Short,1") {
        EXPECT_EQ(ap.text("459714.*"), "4") << c.vap;
      }
    } else {
      EXPECT_FALSE(ap.contains("458848.*"));
    }
  }
  std::optional<Array> shortLine = parse({kLAP, "VAP,Short,1"});
  // Only the first three of the six names find a value; the rest are absent, not empty.
  EXPECT_EQ((*shortLine)[1].asDict()->size(), 3u);  // LAP, name, mode
}

TEST(ScanAnswerTest, ANetworkNameThatIsNotUTF8LosesOnlyItsOwnNetwork) {
  std::optional<Array> list =
      parse({kLAP, "VAP,Home,1,2,3,4", "VAP,Caf\xe9 Latin-1,1,2,3,4", "VAP,\xff\xfe,1,2,3,4",
             "VAP,Office,1,2,3,4"});
  ASSERT_TRUE(list);
  std::vector<std::string> names;
  // Starts at 1 to pass over the capability record.
  for (std::size_t i = 1; i < list->size(); ++i) names.push_back((*list)[i].asDict()->text("458848.*"));
  EXPECT_EQ(names, (std::vector<std::string>{"Home", "Office"}));
  // Anything else that is not text still refuses the answer.
  EXPECT_FALSE(parse({"LAP,458848.*,\xff,459713.*,459714.*", "VAP,Home,1,2,3,4"}));
}

TEST(ScanAnswerTest, HeadersAndDegenerateAnswers) {
  // An access-point header without the method fields rejects the whole answer.
  EXPECT_FALSE(parse({"LAP,458848.*,459714.*", "VAP,Home,4"}));
  // The header before this one lacks 459713.* and this one lacks 459714.*, so each of the two
  // columns is shown to be required by itself.
  EXPECT_FALSE(parse({"LAP,458848.*,459713.*", "VAP,Home,3"}));
  // One line only: just the capability record with no certificates.
  for (std::string payload : {"", "0", "-2", "garbage"}) {
    // Called without parse, whose line ends would make these payloads more than one line.
    std::optional<Array> list = TAVOSetupMachine::strResultToArrResult(payload);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (Array{Dict{{"459329", 0}}})) << payload;
  }
  // Unknown lines and value lines before their names are passed over.
  std::optional<Array> list = parse({"VAP,Early,1", "XYZ,1", kLAP, "VCE,1,2"});
  ASSERT_TRUE(list);
  // The VAP line comes before its LAP header and the VCE line has no LCE header, so neither makes
  // a record and the certificate count stays 0.
  EXPECT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].asDict()->integer("459329"), 0);
}

TEST(ScanAnswerTest, PickupAfterEcho) {
  struct Case {
    std::string command, response;
    std::optional<std::string> answer;
  };
  // The cases cover a quoted value, a missing closing quote, an unquoted answer kept with its line
  // ends, other text ahead of the echo, the echo of a different command, and an empty command,
  // which finds nothing although an empty text occurs in any response.
  for (const Case& c : {
           Case{"@PJL INQ X", "@PJL INQ X\"458867:1\"\r\n", "458867:1"},
           Case{"@PJL INQ X", "@PJL INQ X\"open", "open"},
           Case{"@PJL INFO A\r\n", "@PJL INFO A\r\n3\r\nLAP\r\n\f", "3\r\nLAP\r\n\f"},
           Case{"@PJL INFO A\r\n", "stale@PJL INFO A\r\n", ""},
           Case{"@PJL INFO A\r\n", "@PJL INFO B\r\n1\r\n", std::nullopt},
           Case{"", "anything", std::nullopt},
       }) {
    EXPECT_EQ(TAVOSetupMachine::pickupResponseWithPJLCommand(c.command, c.response), c.answer)
        << c.response;
  }
}

TEST(ScanAnswerTest, LeadingInteger) {
  // Text without leading digits gives 0, so a caller cannot tell it from a real zero.
  for (auto [text, n] : std::vector<std::pair<std::string, std::int64_t>>{
           {"-1\r\n", -1}, {"7\r\nLDEV", 7}, {"  12x", 12}, {"x", 0}, {"", 0}, {"-2", -2}}) {
    EXPECT_EQ(TAVOSetupMachine::leadingInteger(text), n) << text;
  }
}

}  // namespace
}  // namespace vt
