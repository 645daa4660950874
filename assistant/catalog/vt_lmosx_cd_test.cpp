/*
 * Exercises path resolution, the whole catalog, region and country handling, and the interface
 * code. Some tests pass dictionaries in memory and need only a bundle path or a fake locale;
 * others write a TestMedium and go through the chain of files that starts at Info.plist. The main
 * bundle path is shared by the whole process, so tests that change it put it back.
 */
#include "assistant/catalog/vt_lmosx_cd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "assistant/catalog/testing/test_medium.h"
#include "foundation/bundle.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

// The flags come in the order USB, wired, wireless, optional wireless: interfaces(true, false,
// false, true) is a model with USB and an optional wireless LAN.
Dict interfaces(bool usb, bool wired, bool wireless, bool option) {
  return Dict{
      {"USB", usb}, {"WiredLAN", wired}, {"WirelessLAN", wireless}, {"OptionWirelessLAN", option}};
}

Dict modelEntry(const char* type, Dict interfaceFlags) {
  return Dict{{"Type", type}, {"Interfaces", std::move(interfaceFlags)}};
}

// The cases work on path text alone. In the "etc" row the five ".." climb from
// /Volumes/Media/Drivers past the root, which gives /etc, outside the media folder.
TEST(CatalogPaths, ResolvedAgainstTheFolderHoldingTheBundle) {
  struct Case {
    const char* bundle;
    const char* relative;
    const char* expected;
  } cases[] = {
      {"/Volumes/Media/Setup.app", "Drivers/Pkg", "/Volumes/Media/Drivers/Pkg"},
      {"/Volumes/Media/Setup.app", "", "/Volumes/Media"},
      {"/Volumes/Media/Setup.app", "./Drivers//Pkg/", "/Volumes/Media/Drivers/Pkg"},
      {"/Volumes/Media/Setup.app", "../Other/Pkg", ""},  // off the medium: nothing
      {"/Volumes/Media/Setup.app", "Drivers/../../../../../etc", ""},
      {"/Volumes/Media/Setup.app", "Drivers/../Pkg", "/Volumes/Media/Pkg"},
      {"/Volumes/Media/Setup.app", "/Drivers", "/Volumes/Media/Drivers"},
      {"/Setup.app", "Drivers", "/Drivers"},
      {"Setup.app", "Drivers", "Drivers"},
  };
  for (const auto& c : cases) {
    Bundle::setMainPath(c.bundle);
    EXPECT_EQ(VTLMOSXCD::convertRelativePathToFullPath(c.relative), c.expected)
        << c.bundle << " + " << c.relative;
  }
  // Without this, later tests would resolve against the last case's bundle.
  Bundle::setMainPath("");
}

TEST(CatalogPaths, ALinkThatLeavesTheMediumNamesNothing) {
  TestMedium medium;
  ASSERT_TRUE(medium.writeFile("Drivers/real/a.pkg", "pkg"));
  // The link itself sits on the medium; only following it shows that it leads to /etc.
  ASSERT_EQ(symlink("/etc", medium.path("Drivers/outside").c_str()), 0);
  // A relative target is resolved from the link's own folder, so this leads to Drivers/real.
  ASSERT_EQ(symlink("real", medium.path("Drivers/inside").c_str()), 0);
  // The target does not exist, yet it still lies off the medium, so a path through it is refused.
  ASSERT_EQ(symlink("/no/such/target", medium.path("Drivers/dangling").c_str()), 0);
  struct Case {
    const char* relative;
    bool kept;
  } cases[] = {
      {"Drivers/inside/a.pkg", true},      // a link within the medium is fine
      {"Drivers/inside/not-yet", true},    // so is a file that does not exist (yet)
      {"Drivers/outside", false},
      {"Drivers/outside/passwd", false},
      {"Drivers/dangling/x", false},
  };
  for (const Case& c : cases) {
    // A kept path comes back with the link's name in it, Drivers/inside and not Drivers/real.
    EXPECT_EQ(VTLMOSXCD::convertRelativePathToFullPath(c.relative), c.kept ? medium.path(c.relative) : "")
        << c.relative;
  }
}

TEST(Catalog, ReadsEveryFieldFromTheMedium) {
  platform::FakeSystem system;
  TestMedium medium;
  Dict common = TestMedium::commonInfo();
  common.set("BonjourNetwork", "_pdl-datastream._tcp.");
  common.set("PixOra", "https://store.example/us/app/id1");
  common.set("LabRixEditor", "https://store.example/us/app/id2");
  common.set("OnlineRegistration",
             Dict{{"Grobal", "https://reg.example/index.cgi?"}, {"JPN", "https://reg.example/jp"}});
  ASSERT_TRUE(medium.writeCommonInfo(common));
  // b-200 is entered first, but the catalog sorts names: A-100 leads the list and supplies the
  // type "LPRT".
  ASSERT_TRUE(medium.writeCDInfo(
      Dict{{"ContainedModel", Dict{{"b-200", ""}, {"A-100", ""}}},
           {"HWKSeriesCode", "hwk7"},
           {"FirmUpdateTool", true},
           {"InstallPKG", Dict{{"PKG_MontageFont", true}, {"PKG_LXUtility", false}}},
           {"QRCode", "FB"}}));
  // A-100 adds USB and wireless, then b-200 adds Ethernet, so the code is 4.
  ASSERT_TRUE(medium.writeModelInfo(
      Dict{{"Model", Dict{{"A-100", modelEntry("LPRT", interfaces(true, false, true, false))},
                          {"b-200", modelEntry("MFC", interfaces(true, true, true, false))}}}}));

  // The keys are spelled out instead of taken from the kCatalog constants, so a change to a key's
  // text fails here. The unchanged "us" addresses and the "Grobal" entry need the fake's initial
  // locale to be neither Chinese nor Japanese, with country US or none.
  Dict expected{
      {"contained models", Array{"A-100", "b-200"}},
      {"support LxE MontageFont", true},
      {"support Labrix Utility", false},
      {"HWK Series Code", "hwk7"},
      {"bonjour service type for browsing", "_pdl-datastream._tcp."},
      {"CD Model Type", "LPRT"},
      {"URL Of PXA", "https://store.example/us/app/id1"},
      {"URL Of labrixEditor", "https://store.example/us/app/id2"},
      {"Interface Type", 4},
      {"Support FirmUpdate Tool", true},
      {"URL Online Registration", "https://reg.example/index.cgi?"},
      {"QRCode Type", "FB"},
  };
  EXPECT_EQ(VTLMOSXCD::initWithCDInfo(), expected);
}

TEST(Catalog, RegistrationAddressFollowsTheRegion) {
  platform::FakeSystem system;
  // The lookup does not read "Default"; the row with only "Grobal" and "Default" shows that
  // Japanese falls back to neither.
  const Dict regions{{"Grobal", "g"}, {"JPN", "j"}, {"CHT", "t"}, {"CHS", "s"}, {"Default", "d"}};
  struct Case {
    const char* language;
    const char* country;
    Dict registration;
    const char* expected;  // nullptr: no address
  } cases[] = {
      {"ja", "JP", regions, "j"},
      {"fr", "FR", regions, "g"},
      {"zh", "SG", regions, "s"},
      {"zh", "TW", regions, "t"},
      {"zh", "HK", regions, "t"},
      {"zh", "", regions, "s"},
      {"ja", "JP", Dict{{"URL", "all"}, {"JPN", "j"}}, "all"},
      {"ja", "JP", Dict{{"URL", 5}, {"JPN", "j"}}, "j"},
      {"ja", "JP", Dict{{"Grobal", "g"}, {"Default", "d"}}, nullptr},
      {"en", "US", Dict{{"Grobal", true}}, nullptr},
  };
  for (const auto& c : cases) {
    system.currentLocale = {c.language, c.country};
    Dict common{{"OnlineRegistration", c.registration}};
    // An empty media information contains no models, so the model-information file is not read and
    // no medium is needed.
    Dict catalog = VTLMOSXCD::initWithCDInfoPlist(Dict{}, common);
    const Value* address = catalog.find("URL Online Registration");
    if (c.expected) {
      // Must stop the test on null, since the next line dereferences address.
      ASSERT_NE(address, nullptr) << c.language << "_" << c.country;
      EXPECT_EQ(*address, Value(c.expected)) << c.language << "_" << c.country;
    } else {
      EXPECT_EQ(address, nullptr) << c.language << "_" << c.country;
    }
  }
}

// Components are compared whole and without regard to case: "usa" stays, "US" becomes "fr". The FR
// address ends in a slash, which leaves an empty last component, and the slash added after that
// makes the double one at the end.
TEST(Catalog, StoreAddressesTakeTheUsersCountry) {
  platform::FakeSystem system;
  struct Case {
    const char* country;
    Value address;
    const char* expected;
  } cases[] = {
      {"US", "https://store.example/us/app/id1?mt=8", "https://store.example/us/app/id1?mt=8"},
      {"us", "https://store.example/US/app/", "https://store.example/US/app/"},
      {"DE", "https://store.example/us/app/id1", "https://store.example/de/app/id1/"},
      {"FR", "https://store.example/US/app/us/", "https://store.example/fr/app/fr//"},
      {"JP", "https://store.example/usa/app", "https://store.example/usa/app/"},
      {"", "https://store.example/us/app", "https://store.example/us/app"},
      {"DE", "", ""},
      {"DE", 7, ""},
  };
  for (const auto& c : cases) {
    system.currentLocale = {"en", c.country};
    Dict catalog = VTLMOSXCD::initWithCDInfoPlist(
        Dict{}, Dict{{"PixOra", c.address}, {"LabRixEditor", c.address}});
    EXPECT_EQ(catalog.text("URL Of PXA"), c.expected) << c.country;
    EXPECT_EQ(catalog.text("URL Of labrixEditor"), c.expected) << c.country;
  }
}

// For {"UW", "E"} the first model sets USB and wireless and the second sets Ethernet; the pair is
// then complete with wireless known, so the code is 4. {"W", "UE"} reaches 4 too, though no single
// model has all three.
TEST(CatalogInterfaceCode, CombinesTheModelsUntilUSBAndEthernetAreBothSeen) {
  const Dict usbWired = Dict{{"Interfaces", interfaces(true, true, false, false)}};
  const Dict usbWireless = Dict{{"Interfaces", interfaces(true, false, true, false)}};
  const Dict usbOption = Dict{{"Interfaces", interfaces(true, false, false, true)}};
  const Dict wiredOnly = Dict{{"Interfaces", interfaces(false, true, false, false)}};
  const Dict wirelessOnly = Dict{{"Interfaces", interfaces(false, false, true, false)}};
  const Dict models{{"UE", usbWired},
                    {"UW", usbWireless},
                    {"UO", usbOption},
                    {"E", wiredOnly},
                    {"W", wirelessOnly},
                    {"UEW", Dict{{"Interfaces", interfaces(true, true, true, false)}}},
                    {"UEO", Dict{{"Interfaces", interfaces(true, true, false, true)}}}};
  const Dict modelInfo{{"Model", models}};
  struct Case {
    std::vector<std::string> models;
    int expected;
  } cases[] = {
      {{}, 1},
      {{"UE", "UW"}, 2},  // stops after the first: the wireless LAN of the second is not read
      {{"UW"}, 3},
      {{"E"}, 1},
      {{"UEW"}, 4},
      {{"UEO"}, 6},
      {{"UO"}, 5},
      {{"W", "UE"}, 4},  // flags gather over the models
      {{"UW", "E"}, 4},
      {{"UO", "E"}, 6},
      {{"Unknown"}, 1},  // a model without entry has USB only
      {{"Unknown", "E"}, 2},
  };
  for (const auto& c : cases) {
    std::string names;
    for (const auto& m : c.models) names += m + " ";
    EXPECT_EQ(VTLMOSXCD::getIFType(c.models, modelInfo), c.expected) << names;
  }
}

// Covers the overload that finds the file itself: the common information must be written too, as
// it holds the path. USB with wireless but no Ethernet gives 3.
TEST(CatalogInterfaceCode, ReadsTheMediumsModelInformation) {
  TestMedium medium;
  ASSERT_TRUE(medium.writeCommonInfo(TestMedium::commonInfo()));
  ASSERT_TRUE(medium.writeModelInfo(
      Dict{{"Model", Dict{{"M", Dict{{"Interfaces", interfaces(true, false, true, false)}}}}}}));
  EXPECT_EQ(VTLMOSXCD::getIFType({"M"}), 3);
}

// A catalog with every value at its default, as a medium without media information gives it.
const Dict kEmptyCatalog{
    {"contained models", Array{}},
    {"support LxE MontageFont", false},
    {"support Labrix Utility", false},
    {"HWK Series Code", ""},
    {"bonjour service type for browsing", ""},
    {"CD Model Type", ""},
    {"URL Of PXA", ""},
    {"URL Of labrixEditor", ""},
    {"Interface Type", 0},
    {"Support FirmUpdate Tool", false},
    {"QRCode Type", ""},
};

// Each row breaks or omits one link in the chain of files, and the default catalog must result. A
// media information that is readable but empty would give interface code 1 instead of 0, so the
// rows that supply one show that it was not reached.
TEST(Catalog, MissingOrBrokenFilesGiveTheDefaults) {
  platform::FakeSystem system;
  // Compared by address, not by text. It differs from nullptr, which asks for the standard file,
  // and from "", which writes an empty one.
  const char* const kNoFile = "no file";
  const char* truncated =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ContainedModel</key><dict><key>A";
  struct Case {
    const char* what;
    const char* infoPlist;   // nullptr: the test medium's own
    const char* commonInfo;  // nullptr: names the two other files; kNoFile: none
    const char* cdInfo;      // nullptr: no file
  } cases[] = {
      {"no CommonResourcePath", "<plist><dict/></plist>", nullptr, "<plist><dict/></plist>"},
      {"CommonResourcePath not text",
       "<plist><dict><key>CommonResourcePath</key><true/></dict></plist>", nullptr,
       "<plist><dict/></plist>"},
      {"no common information", nullptr, kNoFile, "<plist><dict/></plist>"},
      {"common information empty", nullptr, "", "<plist><dict/></plist>"},
      {"common information truncated", nullptr, truncated, "<plist><dict/></plist>"},
      {"CDInfo not text", nullptr,
       "<plist><dict><key>CDInfo</key><integer>3</integer></dict></plist>",
       "<plist><dict/></plist>"},
      {"no media information", nullptr, nullptr, nullptr},
      {"media information truncated", nullptr, nullptr, truncated},
      {"media information not a dictionary", nullptr, nullptr,
       "<plist><array><string>A</string></array></plist>"},
      {"media information garbage", nullptr, nullptr, "bplist00\xff\xff\xff\x01garbage"},
  };
  for (const auto& c : cases) {
    // A new medium for each row, so that files of an earlier row cannot fill a gap.
    TestMedium medium;
    if (c.infoPlist) {
      ASSERT_TRUE(medium.writeFile("LumoraOSX/Info.plist", c.infoPlist));
    }
    if (c.commonInfo != kNoFile) {
      ASSERT_TRUE(c.commonInfo ? medium.writeFile("Catalog/CommonInfo.plist", c.commonInfo)
                               : medium.writeCommonInfo(TestMedium::commonInfo()));
    }
    if (c.cdInfo) {
      ASSERT_TRUE(medium.writeFile("Catalog/CDInfo.plist", c.cdInfo));
    }
    EXPECT_EQ(VTLMOSXCD::initWithCDInfo(), kEmptyCatalog) << c.what;
  }
}

// The array under "ContainedModel" yields no models, the text "YES" does not count as true, and a
// registration that is text instead of a dictionary leaves its key out, as in kEmptyCatalog.
TEST(Catalog, WronglyTypedValuesCountAsMissing) {
  platform::FakeSystem system;
  TestMedium medium;
  Dict common = TestMedium::commonInfo();
  common.set("BonjourNetwork", 5);
  common.set("OnlineRegistration", "https://reg.example");
  ASSERT_TRUE(medium.writeCommonInfo(common));
  ASSERT_TRUE(medium.writeCDInfo(Dict{{"ContainedModel", Array{"A"}},
                                      {"HWKSeriesCode", 12},
                                      {"FirmUpdateTool", "YES"},
                                      {"InstallPKG", Array{true, true}},
                                      {"QRCode", false}}));
  Dict expected = kEmptyCatalog;
  expected.set("Interface Type", 1);  // the media information exists, and serves no model
  EXPECT_EQ(VTLMOSXCD::initWithCDInfo(), expected);

  // An unreadable model information leaves the model type empty and the models USB only.
  ASSERT_TRUE(medium.writeCDInfo(
      Dict{{"ContainedModel", Dict{{"A", 1}}}, {"InstallPKG", Dict{{"PKG_LXUtility", 1}}}}));
  // The unclosed file gives an empty model information, in which "A" has no entry.
  ASSERT_TRUE(medium.writeFile("Catalog/ModelInfo.plist", "<plist><dict><key>Model</key>"));
  Dict catalog = VTLMOSXCD::initWithCDInfo();
  // The fallback text would come back if the key were absent, so this shows that the key is
  // present and empty.
  EXPECT_EQ(catalog.text("CD Model Type", "absent"), "");
  EXPECT_EQ(catalog.integer("Interface Type"), 1);
  // The number 1 under "PKG_LXUtility" reads as true, unlike the text "YES" above.
  EXPECT_TRUE(catalog.boolean("support Labrix Utility"));
}

// Spaces go wherever they stand, at the ends, doubled or between words; a name that is a number
// counts as missing.
TEST(Catalog, VendorNameLosesItsSpaces) {
  struct Case {
    Value vendor;
    const char* expected;
  } cases[] = {{"Acme Print", "AcmePrint"},
               {" Acme  Print Co ", "AcmePrintCo"},
               {"Vantrel", "Vantrel"},
               {3, ""}};
  for (const auto& c : cases) {
    TestMedium medium;
    ASSERT_TRUE(medium.writeCommonInfo(Dict{{"VenderName", c.vendor}}));
    EXPECT_EQ(VTLMOSXCD::getVenderName(), c.expected);
  }
  // Has an Info.plist but no common-information file at the path it names.
  TestMedium noCommonInfo;
  EXPECT_EQ(VTLMOSXCD::getVenderName(), "");
}

}  // namespace
}  // namespace vt
