/*
 * Tests both directions of VTXMLConverter. The request tests parse the produced text again with
 * pugixml, so they depend neither on the order of the entries nor on how a character is escaped.
 * The response tests compare whole dictionaries or walk down into them. The last two use generated
 * documents, one very deep and one very wide, to check the nesting limit and the grouping of
 * siblings.
 */
#include "assistant/firmware/vt_xml_converter.h"
#include "assistant/firmware/xml_leaves_test_support.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/test_folder.h"
#include "foundation/utf8.h"

namespace vt {
namespace {

TEST(XMLConverter, RequestDocument) {
  // Mixes texts, a number, a boolean, nested dictionaries, an array of two and an empty array. The
  // empty one must leave no trace in the leaves below.
  Dict request{{"DisplayLevel", "0"},
               {"ModelInfo", Dict{{"Spec", "0401"},
                                  {"Name", "DVX-1000"},
                                  {"OrderNumber", "ORDER_1"},
                                  {"FirmInfo", Array{Dict{{"Id", "MAIN"}, {"Version", "1.23"}},
                                                     Dict{{"Id", "SUB1"}, {"Version", "0.80"}}}},
                                  {"Empty", Array{}}}},
               {"FirmupdateToolSetting", Dict{{"OsInfo", Dict{{"Version", "M12_0"}}}}},
               {"Version", "3.0"},
               {"Count", 7},
               {"Flag", true},
               {"Locale", "JP"}};
  std::optional<std::string> xml = VTXMLConverter::copyXMLWithPropertyList(request, "RequestInfo");
  ASSERT_TRUE(xml);
  EXPECT_TRUE(xml->starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RequestInfo>")) << *xml;
  EXPECT_EQ(xml->find('\n'), std::string::npos) << "no indentation";

  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(xml->c_str()));
  // Both FirmInfo elements share one path, so this list cannot show which Id belongs to which
  // Version; the pairs further down check that.
  std::vector<std::string> expected = {
      "/RequestInfo/Count=7",
      "/RequestInfo/DisplayLevel=0",
      "/RequestInfo/FirmupdateToolSetting/OsInfo/Version=M12_0",
      "/RequestInfo/Flag=1",
      "/RequestInfo/Locale=JP",
      "/RequestInfo/ModelInfo/FirmInfo/Id=MAIN",
      "/RequestInfo/ModelInfo/FirmInfo/Id=SUB1",
      "/RequestInfo/ModelInfo/FirmInfo/Version=0.80",
      "/RequestInfo/ModelInfo/FirmInfo/Version=1.23",
      "/RequestInfo/ModelInfo/Name=DVX-1000",
      "/RequestInfo/ModelInfo/OrderNumber=ORDER_1",
      "/RequestInfo/ModelInfo/Spec=0401",
      "/RequestInfo/Version=3.0",
  };
  EXPECT_EQ(xmlLeaves(document), expected);
  // Each firmware part stays one element holding its own identifier and version.
  auto parts = document.child("RequestInfo").child("ModelInfo").children("FirmInfo");
  std::vector<std::string> pairs;
  for (pugi::xml_node part : parts) {
    pairs.push_back(std::string(part.child_value("Id")) + " " + part.child_value("Version"));
  }
  // Sorted so that the check does not depend on the order of the parts.
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::string>{"MAIN 1.23", "SUB1 0.80"}));
}

TEST(XMLConverter, TextIsEscaped) {
  std::optional<std::string> xml =
      VTXMLConverter::copyXMLWithPropertyList({{"Name", "A<&>\"B"}}, "R");
  ASSERT_TRUE(xml);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(xml->c_str()));
  // Compared after parsing, so any valid way of escaping the characters passes.
  EXPECT_STREQ(document.child("R").child_value("Name"), "A<&>\"B");
}

TEST(XMLConverter, CharactersXMLCannotHoldAreReplaced) {
  // The explicit length of 7 keeps the zero byte, where a string made from the bare literal would
  // end. The bytes 01, 00 and FF each come back as U+FFFD, which is EF BF BD in UTF-8.
  std::optional<std::string> xml = VTXMLConverter::copyXMLWithPropertyList(
      {{"Name", std::string("ZX\x01-1\0\xff", 7)}}, "R");
  ASSERT_TRUE(xml);
  EXPECT_TRUE(isXmlText(*xml)) << *xml;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(xml->c_str()));
  EXPECT_STREQ(document.child("R").child_value("Name"),
               "ZX\xEF\xBF\xBD-1\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(XMLConverter, ResponseDocument) {
  TestFolder dir;
  // A name that occurs once maps to its plain value, and a repeated one to an array. In the case
  // with two models another element stands between them, yet they form one array, and the white
  // space between elements leaves nothing behind.
  struct Case {
    const char* name;
    const char* xml;
    std::optional<Dict> expected;
  } cases[] = {
      {"one model",
       "<?xml "
       "version=\"1.0\"?><ResponseInfo><ModelInfo><Name>DVX-1000</Name><Description>d</Description>"
       "<FirmInfo><Id>MAIN</Id><DisplayVersion>1.30</DisplayVersion>"
       "<FirmupdateTool><Jump>https://h/tool/FWUpdate.dmg</Jump></FirmupdateTool></FirmInfo>"
       "</ModelInfo></ResponseInfo>",
       Dict{{"ResponseInfo",
             Dict{{"ModelInfo",
                   Dict{{"Name", "DVX-1000"},
                        {"Description", "d"},
                        {"FirmInfo", Dict{{"Id", "MAIN"},
                                          {"DisplayVersion", "1.30"},
                                          {"FirmupdateTool",
                                           Dict{{"Jump", "https://h/tool/FWUpdate.dmg"}}}}}}}}}}},
      {"two models, in document order",
       "<ResponseInfo>\n  <ModelInfo><Name>B</Name></ModelInfo>\n  <Other>x</Other>\n"
       "  "
       "<ModelInfo><Name>A</Name><FirmInfo><Id>1</Id></FirmInfo><FirmInfo><Id>2</Id></FirmInfo></"
       "ModelInfo>\n"
       "</ResponseInfo>",
       Dict{{"ResponseInfo",
             Dict{{"ModelInfo",
                   Array{Dict{{"Name", "B"}},
                         Dict{{"Name", "A"},
                              {"FirmInfo", Array{Dict{{"Id", "1"}}, Dict{{"Id", "2"}}}}}}},
                  {"Other", "x"}}}}},
      {"an empty element is empty text",
       "<ResponseInfo><ModelInfo><FirmupdateTool/></ModelInfo></ResponseInfo>",
       Dict{{"ResponseInfo", Dict{{"ModelInfo", Dict{{"FirmupdateTool", ""}}}}}}},
      {"a root without children", "<ResponseInfo>text</ResponseInfo>",
       Dict{{"ResponseInfo", "text"}}},
      {"not XML", "<html><body>Server Error", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string path = dir.path("response.xml");
    ASSERT_TRUE(writeFileAtomically(path, c.xml));
    EXPECT_EQ(VTXMLConverter::copyDictWithURLString(path), c.expected) << c.name;
    // The same file is read by plain path and by file address, and both must give the same result.
    EXPECT_EQ(VTXMLConverter::copyDictWithURLString("file://" + path), c.expected) << c.name;
  }
  EXPECT_EQ(VTXMLConverter::copyDictWithURLString(dir.path("missing.xml")), std::nullopt);
}

// For a depth of 2 this gives <a><a>x</a></a>.
std::string nested(std::size_t depth) {
  std::string xml;
  for (std::size_t k = 0; k < depth; ++k) xml += "<a>";
  xml += "x";
  for (std::size_t k = 0; k < depth; ++k) xml += "</a>";
  return xml;
}

TEST(XMLConverter, DocumentsNestedDeeperThanTheLimitAreMalformed) {
  const std::size_t limit = VTXMLConverter::kMaxDepth;
  std::optional<Dict> atLimit = VTXMLConverter::copyDictWithData(nested(limit));
  ASSERT_TRUE(atLimit);
  const Value* value = atLimit->find("a");
  // The find above yields the value of the outermost element, so 63 steps lead to the 64th. Every
  // value on the way must be a dictionary, and the innermost is the text.
  for (std::size_t k = 1; k < limit; ++k) {
    ASSERT_TRUE(value && value->asDict()) << k;
    value = value->asDict()->find("a");
  }
  ASSERT_TRUE(value && value->asText());
  EXPECT_EQ(*value->asText(), "x");

  // One level past the limit checks the bound itself; 20000 levels check that a very deep document
  // is refused without trouble from its depth.
  for (std::size_t depth : {limit + 1, std::size_t{20000}}) {
    LogCapture log;
    EXPECT_EQ(VTXMLConverter::copyDictWithData(nested(depth)), std::nullopt) << depth;
    // The single line is the refusal logged by the depth check. A document that fails to parse
    // returns before that check, so this also tells the two causes apart.
    EXPECT_EQ(log.lines().size(), 1u) << depth;
  }
}

TEST(XMLConverter, ManyDistinctSiblingsConvertInOnePass) {
  // 200 000 distinct names: a pass per name over the siblings would take minutes here.
  const int count = 200000;
  std::string xml = "<ResponseInfo>";
  for (int k = 0; k < count; ++k) xml += "<e" + std::to_string(k) + ">" + std::to_string(k) + "</e" + std::to_string(k) + ">";
  // Repeats a name first seen near the start, with almost all the other siblings in between. It
  // must join the existing group, so the number of entries stays 200000.
  xml += "<e7>again</e7></ResponseInfo>";
  std::optional<Dict> response = VTXMLConverter::copyDictWithData(xml);
  ASSERT_TRUE(response);
  const Dict* root = response->dict("ResponseInfo");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->size(), static_cast<std::size_t>(count));
  EXPECT_EQ(root->text("e199999"), "199999");
  const Array* repeated = root->array("e7");
  ASSERT_TRUE(repeated);
  // The values keep document order, the early one first.
  EXPECT_EQ(*repeated, (Array{"7", "again"}));
}

}  // namespace
}  // namespace vt
