/*
 * Checks the line grammar, the key translation and the pairing of FIRMID with FIRMVER lines. The
 * functions under test are static and work on plain strings, so no device or run loop is set up.
 * Whole model dictionaries are compared, which makes an unexpected entry fail just as a missing
 * one does. The expected keys are written as literals instead of the header's constants, so a
 * changed constant is noticed here.
 */
#include <gtest/gtest.h>

#include "assistant/firmware/vt_device_firm_info_getter.h"

namespace vt {
namespace {

using Lines = VTDeviceFirmInfoGetter::Lines;

std::string line(const std::string& key, const std::string& value) {
  return key + "=\"" + value + "\"";
}

// A missing level yields the static empty dictionary, so a comparison fails instead of a null
// pointer being followed. Otherwise the reference points into request, which must outlive its use.
const Dict& modelInfoOf(const std::optional<Dict>& request) {
  static const Dict none;
  const Dict* info = request ? request->dict("RequestInfo") : nullptr;
  const Dict* model = info ? info->dict("ModelInfo") : nullptr;
  return model ? *model : none;
}

Value firm(const std::string& id, const std::string& version) {
  return Dict{{"Id", id}, {"Version", version}};
}

// An empty value and a rejected line are different results: FIRMVER="" gives an empty string,
// MODEL=X leaves both key and value unset.
TEST(FirmInfoLine, Grammar) {
  struct Case {
    std::string line;
    std::optional<std::string> key;
    std::optional<std::string> value;
  } cases[] = {
      {"MODEL=\"DVX-1000\"", "MODEL", "DVX-1000"},
      {"FIRMVER=\"\"", "FIRMVER", ""},
      {" MODEL=\"X\"", " MODEL", "X"},  // the key is taken literally
      {"MODEL= \"X\" ", "MODEL", "X"},
      {"=\"X\"", "", "X"},
      {"@PJL INFO VTFIRMWARE", std::nullopt, std::nullopt},
      {"A=B=\"X\"", std::nullopt, std::nullopt},
      {"MODEL=\"X\"\"", std::nullopt, std::nullopt},
      {"MODEL=\"X", std::nullopt, std::nullopt},
      {"MODEL=X", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Fresh for each case: the parser does not touch its outputs on a rejected line, so a result
    // from the case before would otherwise remain.
    std::optional<std::string> key, value;
    VTDeviceFirmInfoGetter::copyKeyAndValueFromString(c.line, key, value);
    EXPECT_EQ(key, c.key) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST(FirmInfoLine, RequestKeys) {
  EXPECT_EQ(VTDeviceFirmInfoGetter::suiteKeyForServerWithString("SPEC"), "Spec");
  EXPECT_EQ(VTDeviceFirmInfoGetter::suiteKeyForServerWithString("MODEL"), "Name");
  EXPECT_EQ(VTDeviceFirmInfoGetter::suiteKeyForServerWithString("FIRMID"), "Id");
  EXPECT_EQ(VTDeviceFirmInfoGetter::suiteKeyForServerWithString("FIRMVER"), "Version");
  // The match is case-sensitive, and an unknown key gives none rather than being passed through.
  EXPECT_EQ(VTDeviceFirmInfoGetter::suiteKeyForServerWithString("model"), std::nullopt);
  EXPECT_EQ(VTDeviceFirmInfoGetter::suiteKeyForServerWithString("SERIAL"), std::nullopt);
}

// The empty string closing several cases takes the place of the last line, which the decoder does
// not read on its own. In the case with junk, MODEL would be lost without it.
TEST(FirmInfoDecoding, AnswerLines) {
  struct Case {
    const char* name;
    Lines lines;
    Dict modelInfo;  // without "OrderNumber", which every request holds
  } cases[] = {
      {"a full answer",
       {"@PJL INFO VTFIRMWARE", line("MODEL", "DVX-1000"), line("SPEC", "0401"),
        line("FIRMID", "MAIN"), line("FIRMVER", "1.23"), line("FIRMID", "SUB1"),
        line("FIRMVER", "0.80"), ""},
       {{"Name", "DVX-1000"},
        {"Spec", "0401"},
        {"FirmInfo", Array{firm("MAIN", "1.23"), firm("SUB1", "0.80")}}}},
      {"a second FIRMID is consumed, its FIRMVER then stands alone",
       {line("FIRMID", "MAIN"), line("FIRMID", "SUB1"), line("FIRMVER", "0.80"), ""},
       {{"Version", "0.80"}, {"FirmInfo", Array{}}}},
      {"FIRMID followed by another key keeps the identifier, not that line",
       {line("FIRMID", "MAIN"), line("MODEL", "X"), ""},
       {{"Id", "MAIN"}, {"FirmInfo", Array{}}}},
      {"FIRMID followed by a line outside the grammar",
       {line("FIRMID", "MAIN"), "junk", line("MODEL", "X"), ""},
       {{"Name", "X"}, {"FirmInfo", Array{}}}},
      {"an empty version or identifier makes no entry",
       {line("FIRMID", "MAIN"), line("FIRMVER", ""), line("FIRMID", ""), line("FIRMVER", "2"), ""},
       {{"FirmInfo", Array{}}}},
      {"a later line replaces an earlier one; other keys are ignored",
       {line("MODEL", "A"), line(" MODEL", "B"), line("SERIAL", "123"), line("MODEL", "C"), ""},
       {{"Name", "C"}, {"FirmInfo", Array{}}}},
      {"the last line is read only as a partner",
       {line("FIRMID", "MAIN"), line("FIRMVER", "1.0"), line("MODEL", "LAST")},
       {{"FirmInfo", Array{firm("MAIN", "1.0")}}}},
      {"a single line", {line("MODEL", "ONLY")}, {{"FirmInfo", Array{}}}},
  };
  for (const auto& c : cases) {
    std::optional<Dict> request = VTDeviceFirmInfoGetter::decodeFirmwareInfo(c.lines);
    ASSERT_TRUE(request) << c.name;
    const Dict* info = request->dict("RequestInfo");
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->text("DisplayLevel"), "0") << c.name;
    // The table is read through a const reference, so the common entry is added to a copy.
    Dict expected = c.modelInfo;
    expected.set("OrderNumber", "ORDER_1");
    EXPECT_EQ(modelInfoOf(request), expected) << c.name;
    // The sizes show that nothing stands beside RequestInfo, nor beside DisplayLevel and ModelInfo
    // within it.
    EXPECT_EQ(request->size(), 1u);
    EXPECT_EQ(info->size(), 2u);
  }
}

// No lines at all give none, whereas a single line still gives a request, with an empty FirmInfo.
TEST(FirmInfoDecoding, NoLinesGiveNoRequest) {
  EXPECT_EQ(VTDeviceFirmInfoGetter::decodeFirmwareInfo({}), std::nullopt);
}

}  // namespace
}  // namespace vt
