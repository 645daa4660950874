/*
 * Checks the flattening of firmware documents without any server or file. The first test feeds
 * whole documents to setInfo and compares all resulting rows; the second reads one three-model
 * document through the accessors, including indexes outside the lists, and then clears it.
 */
#include "assistant/firmware/vt_info_firm_update.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Accepts any value as the model information, so a test can pass one dictionary, an array or even
// a text that is no model at all.
Value response(Value models) {
  return Dict{{"ResponseInfo", Dict{{"ModelInfo", std::move(models)}}}};
}

Dict tool(const std::string& jump) {
  return Dict{{"Jump", jump}};
}

// The first case gives its second part a "Name" of its own, "lost", which the model's "DVX" must
// replace. The last three cases give no rows for different reasons: an unknown root key, models
// that are text, and a document that is no dictionary.
TEST(InfoFirmUpdate, RowsOfTheModels) {
  struct Case {
    const char* name;
    Value document;
    Array rows;
  } cases[] = {
      {"one model with two parts",
       response(Dict{
           {"Name", "DVX"},
           {"Description", "desc"},
           {"FirmInfo", Array{Dict{{"Id", "MAIN"}, {"FirmupdateTool", tool("https://h/a.dmg")}},
                              Dict{{"Id", "SUB1"}, {"Name", "lost"}}}}}),
       Array{Dict{{"Id", "MAIN"},
                  {"FirmupdateTool", tool("https://h/a.dmg")},
                  {"Name", "DVX"},
                  {"Description", "desc"}},
             Dict{{"Id", "SUB1"}, {"Name", "DVX"}, {"Description", "desc"}}}},
      {"a single part dictionary", response(Dict{{"Name", "A"}, {"FirmInfo", Dict{{"Id", "1"}}}}),
       Array{Dict{{"Id", "1"}, {"Name", "A"}}}},
      {"a model without parts", response(Dict{{"Name", "DVX"}, {"Description", "d"}}),
       Array{Dict{{"Name", "DVX"}, {"Description", "d"}}}},
      {"two models in order",
       response(Array{Dict{{"Name", "B"}, {"FirmInfo", Dict{{"Id", "1"}}}}, Dict{{"Name", "A"}}}),
       Array{Dict{{"Id", "1"}, {"Name", "B"}}, Dict{{"Name", "A"}}}},
      {"a request document", Dict{{"RequestInfo", Dict{{"ModelInfo", Dict{{"Name", "R"}}}}}},
       Array{Dict{{"Name", "R"}}}},
      {"neither request nor response", Dict{{"Other", Dict{{"ModelInfo", Dict{{"Name", "X"}}}}}},
       Array{}},
      {"model information that is text", response("text"), Array{}},
      {"not a dictionary", Value("text"), Array{}},
  };
  // A fresh object per case keeps the type and rows of one document from influencing the next.
  for (const auto& c : cases) {
    VTInfoFirmUpdate info;
    info.setInfo(c.document);
    EXPECT_EQ(info.expandedInfo(), c.rows) << c.name;
    EXPECT_EQ(info.expandedInfoCount(), static_cast<std::int32_t>(c.rows.size())) << c.name;
  }
}

TEST(InfoFirmUpdate, Accessors) {
  // The three models differ in their update tool: a full address, a text in place of the element,
  // and a dictionary without "Jump".
  VTInfoFirmUpdate info;
  info.setInfo(
      response(Array{Dict{{"Name", "DVX"},
                          {"Description", "desc"},
                          {"FirmInfo", Dict{{"Id", "MAIN"},
                                            {"DisplayVersion", "1.30"},
                                            {"FirmupdateTool", tool("https://h/a.dmg")}}}},
                     Dict{{"Name", "B"}, {"FirmInfo", Dict{{"Id", "X"}, {"FirmupdateTool", ""}}}},
                     Dict{{"Name", "C"}, {"FirmInfo", Dict{{"FirmupdateTool", Dict{}}}}}}));
  EXPECT_EQ(info.type(), "ResponseInfo");
  EXPECT_EQ(info.modelInfoCount(), 3);
  EXPECT_EQ(info.firmInfoCountInModel(0), 1);
  EXPECT_EQ(info.valueOfFirmInfoAtIndex(0, 0, "Id"), Value("MAIN"));
  // The single part dictionary counts as a list of one, so index 1 is already outside it.
  EXPECT_EQ(info.valueOfFirmInfoAtIndex(1, 0, "Id"), std::nullopt);
  EXPECT_EQ(info.printerNameInExpandedInfoAtIndex(0), "DVX");
  EXPECT_EQ(info.firmIDInExpandedInfoAtIndex(0), "MAIN");
  EXPECT_EQ(info.newerVersionInExpandedInfoAtIndex(0), "1.30");
  EXPECT_EQ(info.descriptionInExpandedInfoAtIndex(0), "desc");
  EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(0), "https://h/a.dmg");
  EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(1), "")
      << "an empty FirmupdateTool element";
  EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(2), "")
      << "a FirmupdateTool without entries";
  // With three rows, 3 is the first index past the end and -1 the nearest one before the start.
  // Pointers come back null and texts empty.
  for (std::int32_t outside : {3, -1}) {
    EXPECT_EQ(info.expandedInfoAtIndex(outside), nullptr);
    EXPECT_EQ(info.modelInfoAtIndex(outside), nullptr);
    EXPECT_EQ(info.printerNameInExpandedInfoAtIndex(outside), "");
    EXPECT_EQ(info.descriptionInExpandedInfoAtIndex(outside), "");
    EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(outside), "");
  }

  // Clearing must remove the results of the earlier document too: the three rows from above may
  // not survive.
  info.setInfo(std::nullopt);
  EXPECT_FALSE(info.infoFirmUpdate());
  EXPECT_FALSE(info.modelInfo());
  EXPECT_EQ(info.expandedInfoCount(), 0);
}

}  // namespace
}  // namespace vt
