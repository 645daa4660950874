/*
 * Checks the model dictionary in two ways: from model information written out in the test, where
 * entries are incomplete or hold the wrong types, and from a file on a test medium. Expected
 * values are built as whole dictionaries, so an extra or missing key fails as well as a wrong
 * value.
 */
#include "assistant/catalog/vt_lmosx_model.h"

#include <gtest/gtest.h>

#include "assistant/catalog/testing/test_medium.h"

namespace vt {
namespace {

Dict model(const char* name, const char* hwkid, bool usb, bool ethernet, bool wifi, bool bluetooth,
           bool option, const char* ppd = "") {
  // The keys are spelled out rather than taken from the header's constants, so changing a
  // constant's text fails these tests.
  return Dict{{"name", name},
              {"HWK model ID", hwkid},
              {"support USB", usb},
              {"support Ethernet", ethernet},
              {"support WiFi", wifi},
              {"support Bluetooth", bluetooth},
              {"support WiFi Option", option},
              {"PPD path", ppd}};
}

TEST(CatalogModel, InterfaceFlagsAndTheirDefaults) {
  // The number 1 counts as true, but text, arrays and dictionaries do not count as flags and leave
  // the default. In "Typed wrongly", "NO" for USB therefore still gives true, and "YES" for
  // WiredLAN gives false. The numeric HWKID and the array under PPD likewise come out as empty
  // text.
  const Dict models{
      {"Wired", Dict{{"HWKID", "w1"},
                     {"PPD", "/usr/share/ppd/vantrel/W.ppd"},
                     {"Interfaces", Dict{{"USB", false}, {"WiredLAN", true}}}}},
      {"All", Dict{{"Interfaces", Dict{{"USB", 1},
                                       {"WiredLAN", 1},
                                       {"WirelessLAN", 1},
                                       {"Bluetooth", 1},
                                       {"OptionWirelessLAN", 1}}}}},
      {"Typed wrongly", Dict{{"HWKID", 4},
                             {"PPD", Array{"/usr/share/ppd/vantrel/W.ppd"}},
                             {"Interfaces", Dict{{"USB", "NO"},
                                                 {"WiredLAN", "YES"},
                                                 {"WirelessLAN", Array{true}},
                                                 {"Bluetooth", Dict{}},
                                                 {"OptionWirelessLAN", "1"}}}}},
      {"No interfaces", Dict{{"HWKID", "n1"}}},
      {"Interfaces not a dictionary", Dict{{"Interfaces", Array{"USB"}}}},
      {"Entry not a dictionary", "USB"},
  };
  const Dict modelInfo{{"Model", models}};
  struct Case {
    const char* name;
    Dict expected;
  } cases[] = {
      {"Wired",
       model("Wired", "w1", false, true, false, false, false, "/usr/share/ppd/vantrel/W.ppd")},
      {"All", model("All", "", true, true, true, true, true)},
      {"Typed wrongly", model("Typed wrongly", "", true, false, false, false, false)},
      {"No interfaces", model("No interfaces", "n1", true, false, false, false, false)},
      {"Interfaces not a dictionary",
       model("Interfaces not a dictionary", "", true, false, false, false, false)},
      {"Entry not a dictionary",
       model("Entry not a dictionary", "", true, false, false, false, false)},
      {"Missing", model("Missing", "", true, false, false, false, false)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VTLMOSXModel::initWithName(c.name, modelInfo), c.expected) << c.name;
  // The name is kept even when "Model" itself cannot be used, and the result equals that of a
  // model without an entry.
  EXPECT_EQ(VTLMOSXModel::initWithName("Wired", Dict{{"Model", "not a dictionary"}}),
            model("Wired", "", true, false, false, false, false));
}

TEST(CatalogModel, ReadsTheMediumsModelInformation) {
  TestMedium medium;
  ASSERT_TRUE(medium.writeCommonInfo(TestMedium::commonInfo()));
  // Only Bluetooth is given, so the expected USB flag comes from its default.
  ASSERT_TRUE(medium.writeModelInfo(
      Dict{{"Model",
            Dict{{"ZX 1", Dict{{"HWKID", "zx1"}, {"Interfaces", Dict{{"Bluetooth", true}}}}}}}}));
  EXPECT_EQ(VTLMOSXModel::initWithName("ZX 1"),
            model("ZX 1", "zx1", true, false, false, true, false));
  // The file is read anew on every call.
  ASSERT_TRUE(medium.writeModelInfo(Dict{}));
  // With the entry gone, "zx1" and the Bluetooth flag must disappear; a result kept from the first
  // call would still show both.
  EXPECT_EQ(VTLMOSXModel::initWithName("ZX 1"),
            model("ZX 1", "", true, false, false, false, false));
}

}  // namespace
}  // namespace vt
