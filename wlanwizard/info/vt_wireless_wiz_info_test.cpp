/*
 * Runs the wizard information against a temporary medium with real files, so path resolution,
 * links and catalog reading are exercised together. SetUp writes a set that starts successfully; a
 * test then rewrites the path file, catalog or models and calls start() again, which reads
 * everything anew. Some tests build the object directly instead, to reach one method without the
 * rest of the start. The last test uses the medium staged by the build in place of the temporary
 * one.
 */
#include "wlanwizard/info/vt_wireless_wiz_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "assistant/catalog/testing/test_medium.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plist.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

// Names the same two localizations, en and ja, for which SetUp creates .lproj folders.
const Dict kLanguageMap{{"en", "English"}, {"ja", "Japanese"}};

// A complete path file; tests erase or replace one entry of a copy, so a refusal can be traced to
// that entry.
Dict pathInfo() {
  return Dict{{"USBToolPath", "TAVO/TAVO"},
              {"APCheckerPath", "APChecker"},
              {"HelpFolderPath", "Help"},
              {"WiFiInfoPath", "~/.local/share/Skyloom/WiFiInfo.xml"},
              {"ModelInfoPath", "Catalog/ModelInfo.plist"},
              {"CDInfoPath", "Catalog/CDInfo.plist"},
              {"MacLangNameToWinLangFolder", kLanguageMap}};
}

// The type is fixed at "PRT", for cases in which the interface flags are what matters.
Dict interfaces(std::initializer_list<std::pair<const std::string, Value>> flags) {
  return Dict{{"Interfaces", Dict(flags)}, {"Type", "PRT"}};
}

// The medium of TestMedium with the wireless wizard's bundle at MEDIA/Utilities/Skyloom.
class WizInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.root = medium.path("user");
    system.languages = {"en"};
    // The .lproj folders are what the bundle offers as localizations. This also creates the
    // Resources folder, which must exist before pathInfo.plist is written into it.
    for (const char* folder : {"en.lproj", "ja.lproj", "Help"}) makeDirectories(resources(folder));
    writePathInfo(pathInfo());
    // Two contained models, of which ZX-310 alone has wireless, so the default start is expected
    // to yield that one name.
    writeCatalog(Dict{{"Vantrel ZX-310", ""}, {"Vantrel ZX-120", ""}});
    writeModels(
        Dict{{"Vantrel ZX-310",
              Dict{{"Interfaces", Dict{{"USB", true}, {"WiredLAN", true}, {"WirelessLAN", true}}},
                   {"Type", "MFC"}}},
             {"Vantrel ZX-120", interfaces({{"USB", true}, {"WirelessLAN", false}})}});
  }
  std::string bundlePath() const { return medium.path("Utilities/Skyloom"); }
  std::string resources(const std::string& relative) const {
    return bundlePath() + "/Resources/" + relative;
  }
  void writePathInfo(const Dict& paths) {
    ASSERT_TRUE(writePlistAtomically(resources("pathInfo.plist"), Value(paths)));
  }
  // The default type carries both entries the start reads; a test passes its own to leave one out.
  void writeCatalog(const Dict& contained,
                    const Dict& type = {{"WirelessBox", true}, {"WiFiButton", "Single"}}) {
    ASSERT_TRUE(medium.writeCDInfo(Dict{{"ContainedModel", contained}, {"Type", type}}));
  }
  void writeModels(const Dict& models) {
    ASSERT_TRUE(medium.writeModelInfo(Dict{{"Model", models}}));
  }
  std::shared_ptr<VTWirelessWizInfo> start(std::vector<std::string> arguments = {}) {
    // Puts the executable path first, as on a real command line, so cases list just their own
    // flags.
    arguments.insert(arguments.begin(), bundlePath() + "/Skyloom");
    return VTWirelessWizInfo::init(arguments, Bundle(bundlePath()));
  }

  TestMedium medium;
  platform::FakeSystem system;
};

TEST_F(WizInfoTest, FormsEveryPathOfThePathFile) {
  auto info = start();
  ASSERT_TRUE(info);
  // The resource paths are formed without any of these files existing; SetUp creates the Help
  // folder but neither tool.
  EXPECT_EQ(info->usbToolPath(), resources("TAVO/TAVO"));
  EXPECT_EQ(info->apCheckerPath(), resources("APChecker"));
  EXPECT_EQ(info->helpFolderPath(), resources("Help"));
  // The base folder is the one holding Utilities/, the medium itself.
  EXPECT_EQ(info->modelInfoPath(), medium.path("Catalog/ModelInfo.plist"));
  EXPECT_EQ(info->cdInfoPath(), medium.path("Catalog/CDInfo.plist"));
  EXPECT_EQ(info->wifiInfoPath(), system.homeFolder() + "/.local/share/Skyloom/WiFiInfo.xml");
  // The suffix is added after the home folder has been filled in.
  EXPECT_EQ(info->tmpWiFiInfoPath(),
            system.homeFolder() + "/.local/share/Skyloom/WiFiInfo.xml.tmp");
  EXPECT_EQ(info->resourceLangFolderName(), "English");
}

TEST_F(WizInfoTest, SettingsFilePathIsTakenAsItStandsUnlessItStartsAtHome) {
  // Covers an absolute path, a relative one and "~user/", which all stay literal; "~/" alone is
  // replaced by the home folder.
  struct Case {
    std::string value, path, tmp;
  } cases[] = {
      {"/a/b/info.xml", "/a/b/info.xml", "/a/b/info.xml.tmp"},
      {"info.xml", "info.xml", "info.xml.tmp"},
      {"~user/info.xml", "~user/info.xml", "~user/info.xml.tmp"},
      {"~/info.xml", system.homeFolder() + "/info.xml", system.homeFolder() + "/info.xml.tmp"},
  };
  for (const Case& c : cases) {
    Dict paths = pathInfo();
    // No containment applies to this key, so "/a/b/info.xml" starts although it lies outside the
    // medium.
    paths.set("WiFiInfoPath", c.value);
    writePathInfo(paths);
    auto info = start();
    ASSERT_TRUE(info) << c.value;
    EXPECT_EQ(info->wifiInfoPath(), c.path);
    EXPECT_EQ(info->tmpWiFiInfoPath(), c.tmp);
  }
}

TEST_F(WizInfoTest, EachMissingPathKeyOrPathFileRefusesTheStart) {
  for (const char* key : {"USBToolPath", "APCheckerPath", "HelpFolderPath", "WiFiInfoPath",
                          "ModelInfoPath", "CDInfoPath", "MacLangNameToWinLangFolder"}) {
    Dict paths = pathInfo();
    // One key is missing at a time, because paths is built afresh in each round.
    paths.erase(key);
    writePathInfo(paths);
    // Calls the step directly to see its 1; start() below shows that init() turns the same failure
    // into none.
    EXPECT_EQ(VTWirelessWizInfo({}, Bundle(bundlePath())).setPathInfo(), 1) << key;
    EXPECT_FALSE(start()) << key;
  }
  Dict paths = pathInfo();
  paths.set("USBToolPath", 7);  // not a path
  writePathInfo(paths);
  EXPECT_FALSE(start());
  // The removal itself is asserted, otherwise the next check could fail for the bad "USBToolPath"
  // still in the file.
  ASSERT_EQ(::unlink(resources("pathInfo.plist").c_str()), 0);
  EXPECT_FALSE(start());
}

TEST_F(WizInfoTest, APathThatLeadsOutOfItsFolderRefusesTheStart) {
  // A link inside the resources that leads out of the medium.
  ASSERT_EQ(::symlink("/etc", resources("Outside").c_str()), 0);
  // Climbs out by "..", by going down and further up again, and through the link. The catalog keys
  // start at the medium, so one "../" is already outside; from Resources it takes four to leave
  // the medium, though one is enough to leave the folder.
  struct Case {
    const char* key;
    std::string value;
  } cases[] = {
      {"USBToolPath", "../../../../TAVO"},
      {"APCheckerPath", "Help/../../APChecker"},
      {"HelpFolderPath", "Outside"},
      {"ModelInfoPath", "../Catalog/ModelInfo.plist"},
      {"CDInfoPath", "Catalog/../../CDInfo.plist"},
      {"CDInfoPath", "Utilities/Skyloom/Resources/Outside/passwd"},
  };
  for (const Case& c : cases) {
    // A new capture per case, so a message from an earlier case cannot satisfy the check.
    LogCapture log;
    Dict paths = pathInfo();
    paths.set(c.key, c.value);
    writePathInfo(paths);
    EXPECT_FALSE(start()) << c.key << " " << c.value;
    // The log names the key and the value as written in the file, not the resolved path.
    EXPECT_TRUE(log.contains("! " + std::string(c.key) + " leaves its folder: " + c.value));
  }
  // A path that goes up and down again but stays inside is taken as it resolves.
  Dict paths = pathInfo();
  paths.set("USBToolPath", "Help/../TAVO/TAVO");
  writePathInfo(paths);
  auto info = start();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->usbToolPath(), resources("TAVO/TAVO"));
}

TEST_F(WizInfoTest, FlagsMatchWholeArgumentsAndTheModelFlagByPrefix) {
  // The flags stand in the order installer, window message, no TAVO, network password. The near
  // misses add a suffix, drop the dash or end in a space, and none may count as the flag.
  struct Case {
    std::vector<std::string> arguments;
    bool installer, windowMessage, noTAVO, networkPassword;
    std::vector<std::string> models;
  } cases[] = {
      {{}, false, false, false, false, {"Vantrel ZX-310"}},
      {{"-installer", "-debugWindowMessage", "-debugNoTAVO", "-debugNetworkPassword"},
       true,
       true,
       true,
       true,
       {"Vantrel ZX-310"}},
      {{"-installer=1", "-debugNoTAVOs", "debugWindowMessage", "-debugNetworkPassword "},
       false,
       false,
       false,
       false,
       {"Vantrel ZX-310"}},
      {{"-debugUSBModel=Vantrel ZX-100"}, false, false, false, false, {"Vantrel ZX-100"}},
      {{"-debugUSBModel=A", "-debugUSBModel=B"}, false, false, false, false, {"A"}},
      {{"-debugUSBModel="}, false, false, false, false, {""}},
      {{"-debugUSBModel", "-debugUSBModel Vantrel"},
       false,
       false,
       false,
       false,
       {"Vantrel ZX-310"}},
  };
  for (const Case& c : cases) {
    // The medium holds just ZX-310 as a wireless model, so any other name in the list comes from
    // -debugUSBModel. ZX-100 is not on the medium and is still taken.
    auto info = start(c.arguments);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->startFromInstaller(), c.installer) << c.arguments.size();
    EXPECT_EQ(info->debugWindowMessage(), c.windowMessage);
    EXPECT_EQ(info->debugNoLanuchTAVO(), c.noTAVO);
    EXPECT_EQ(info->debugNetworkPassword(), c.networkPassword);
    // "-debugUSBModel=" gives a list with one empty name, while the forms without "=" leave the
    // medium's list in place.
    EXPECT_EQ(info->modelNames(), c.models);
  }
  // The executable path is an argument like the others.
  EXPECT_TRUE(
      VTWirelessWizInfo({"-installer"}, Bundle(bundlePath())).checkAppArgument("-installer"));
}

TEST_F(WizInfoTest, LanguageFolderOfTheLocalizationTheUserPrefers) {
  // Where the map lacks ja, or holds a number for it, the search moves on to en. A map with
  // neither localization gives none.
  struct Case {
    std::vector<std::string> userLanguages;
    Dict map;
    std::optional<std::string> folder;
  } cases[] = {
      {{"ja", "en"}, kLanguageMap, "Japanese"},
      {{"fr", "ja"}, kLanguageMap, "Japanese"},
      {{"fr"}, kLanguageMap, "English"},             // none preferred: the English localization
      {{"ja"}, Dict{{"en", "English"}}, "English"},  // the map lacks the preferred one
      {{"ja"}, Dict{{"ja", 3}, {"en", "English"}}, "English"},
      {{"ja"}, Dict{{"de", "German"}}, std::nullopt},
  };
  // Built without init(), so nothing but the TAVO path is set; decideLanguage needs it to be
  // non-empty but does not open it.
  VTWirelessWizInfo info({}, Bundle(bundlePath()));
  info.setUSBToolPath(resources("TAVO/TAVO"));
  for (const Case& c : cases) {
    // The languages are read on each call, so one object serves all the cases.
    system.languages = c.userLanguages;
    EXPECT_EQ(info.decideLanguage(c.map), c.folder) << c.userLanguages.front();
  }
  // Without a TAVO path, or without localizations, there is no folder.
  EXPECT_EQ(VTWirelessWizInfo({}, Bundle(bundlePath())).decideLanguage(kLanguageMap), std::nullopt);
  // No localization folders were made for this bundle path, so the candidates are empty although
  // the TAVO path is set.
  info = VTWirelessWizInfo({}, Bundle(medium.path("LumoraOSX")));
  info.setUSBToolPath("/x/TAVO");
  EXPECT_EQ(info.decideLanguage(kLanguageMap), std::nullopt);
  // A map naming none of the localizations refuses the start.
  Dict paths = pathInfo();
  // The other entries stay valid, so the refusal comes from the language step.
  paths.set("MacLangNameToWinLangFolder", Dict{{"de", "German"}});
  writePathInfo(paths);
  EXPECT_FALSE(start());
}

TEST_F(WizInfoTest, ModelsWithWirelessOrTheWirelessOptionAreWatchedInTheCatalogsOrder) {
  // Written by hand: the order of the keys in the file is the order of the models.
  ASSERT_TRUE(medium.writeFile("Catalog/CDInfo.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>ContainedModel</key><dict>
    <key>Vantrel ZX-900</key><string/>
    <key>Vantrel ZX-310</key><string/>
    <key>Vantrel ZX-120</key><string/>
    <key>Vantrel LQ-500</key><string/>
    <key>Vantrel AB-000</key><string/>
  </dict>
  <key>Type</key><dict><key>WiFiButton</key><string>LED</string></dict>
</dict></plist>)"));
  // ZX-310 qualifies by its built-in flag and LQ-500 by the option; ZX-120 has both flags false.
  // The last two contained models lack interfaces or an entry and are skipped without refusing the
  // start.
  writeModels(Dict{
      {"Vantrel ZX-310", interfaces({{"WirelessLAN", true}})},
      {"Vantrel ZX-120",
       interfaces({{"USB", true}, {"WirelessLAN", false}, {"OptionWirelessLAN", false}})},
      {"Vantrel LQ-500",
       Dict{
           {"Interfaces", Dict{{"USB", true}, {"WirelessLAN", false}, {"OptionWirelessLAN", true}}},
           {"Type", "LPRT"}}},
      {"Vantrel AB-000", Dict{{"Type", "PRT"}}},  // no interfaces at all
  });                                             // ZX-900 has no entry
  auto info = start();
  ASSERT_TRUE(info);
  // ZX-310 comes first because the file lists it before LQ-500; alphabetical order would reverse
  // them.
  EXPECT_EQ(info->modelNames(), (std::vector<std::string>{"Vantrel ZX-310", "Vantrel LQ-500"}));
  // The first model taken gives the type and the interfaces.
  EXPECT_EQ(info->modelType(), "PRT");
  EXPECT_TRUE(info->haveWirelessLAN());
  // LQ-500 has USB, so false here shows that flags of later models are not merged in.
  EXPECT_FALSE(info->haveUSB());
  EXPECT_FALSE(info->haveWiredLAN());
  EXPECT_EQ(info->wifiButtonType(), "LED");
  // "WirelessBox" is absent from this catalog, which reads as false and does not refuse the start,
  // unlike a missing "WiFiButton".
  EXPECT_FALSE(info->haveWirelessBox());
}

TEST_F(WizInfoTest, CatalogWithoutItsEntriesOrWirelessModelsRefusesTheStart) {
  // The unchanged medium must start first, so that the refusals below come from the catalog edits.
  auto info = start();
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->haveWirelessBox());
  EXPECT_EQ(info->wifiButtonType(), "Single");

  writeCatalog(Dict{{"Vantrel ZX-120", ""}});  // USB only
  EXPECT_FALSE(start());
  writeCatalog(Dict{{"Vantrel ZX-310", ""}}, Dict{{"WirelessBox", true}});  // no button type
  EXPECT_FALSE(start());
  // "Type" is missing here; the next catalog has "Type" but no "ContainedModel".
  ASSERT_TRUE(medium.writeCDInfo(Dict{{"ContainedModel", Dict{{"Vantrel ZX-310", ""}}}}));
  EXPECT_FALSE(start());
  ASSERT_TRUE(medium.writeCDInfo(Dict{{"Type", Dict{{"WiFiButton", "TP"}}}}));
  EXPECT_FALSE(start());
  // A missing catalog file ends in the same refusal as one without its entries.
  ASSERT_EQ(::unlink(medium.path("Catalog/CDInfo.plist").c_str()), 0);
  EXPECT_FALSE(start());
}

TEST_F(WizInfoTest, ModelInfoOfOneModel) {
  // The expected flags are checked for failing entries too: with USB alone the result is 1, yet
  // the USB flag is already set.
  struct Case {
    Dict entry;
    int result;
    bool usb, wired, wireless;
  } cases[] = {
      {interfaces({{"USB", true}, {"WiredLAN", true}, {"WirelessLAN", true}}), 0, true, true, true},
      {interfaces({{"WirelessLAN", false}, {"OptionWirelessLAN", true}}), 0, false, false, true},
      {interfaces({{"WirelessLAN", true}, {"OptionWirelessLAN", false}}), 0, false, false, true},
      {interfaces({{"WirelessLAN", false}}), 0, false, false, false},
      {interfaces({{"USB", true}}), 1, true, false, false},  // neither wireless key
      {Dict{{"Interfaces", Dict{{"WirelessLAN", true}}}}, 1, false, false, true},  // no type
      {Dict{{"Type", "PRT"}}, 0, false, false, false},  // no interfaces: only the type is read
  };
  for (const Case& c : cases) {
    writeModels(Dict{{"M", c.entry}});
    // A new object per case, since setModelInfo leaves flags untouched when their keys are missing
    // and an earlier case would show through.
    VTWirelessWizInfo info({}, Bundle(bundlePath()));
    info.setModelInfoPath(medium.path("Catalog/ModelInfo.plist"));
    ASSERT_EQ(info.getModelInfo("M"), c.entry);
    EXPECT_EQ(info.setModelInfo("M"), c.result);
    EXPECT_EQ(info.haveUSB(), c.usb);
    EXPECT_EQ(info.haveWiredLAN(), c.wired);
    EXPECT_EQ(info.haveWirelessLAN(), c.wireless);
    EXPECT_EQ(info.getModelInfo("N"), std::nullopt);
    // An unknown name fails before any flag is changed.
    EXPECT_EQ(info.setModelInfo("N"), 1);
  }
}

// The bundle and medium the build stages.
TEST(StagedWizInfo, ReadsTheStagedBundleAndSampleMedium) {
  platform::FakeSystem system;
  // The home folder need not exist: the start forms the settings path without opening the file.
  system.root = "/nonexistent-home-root";
  std::string bundle = std::string(MEDIUM_PATH) + "/Utilities/Skyloom";
  auto info = VTWirelessWizInfo::init({bundle + "/Skyloom", "-installer"}, Bundle(bundle));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->modelNames(), (std::vector<std::string>{"Vantrel ZX-310", "Vantrel ZX-350"}));
  EXPECT_EQ(info->modelType(), "MFC");
  EXPECT_EQ(info->wifiButtonType(), "Single");
  EXPECT_TRUE(info->startFromInstaller());
  EXPECT_EQ(info->usbToolPath(),
            std::string(MEDIUM_PATH) + "/Utilities/Skyloom/Resources/TAVO/TAVO");
  EXPECT_EQ(info->resourceLangFolderName(), "English");
  // Ties the language map to the staged help: the folder it names must really be there.
  EXPECT_TRUE(isDirectory(info->helpFolderPath() + "/English"));
  // Position 0 means the settings path begins with the home folder, so the staged path file uses
  // the "~/" form.
  EXPECT_EQ(info->wifiInfoPath().rfind(system.homeFolder() + "/", 0), 0u);
}

}  // namespace
}  // namespace vt
