// The staged sample medium, read through `vtdiag catalog` as support staff would read it.

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/process.h"

namespace vt {
namespace {

const std::string kMedium = MEDIUM_PATH;

struct Output {
  ProcessResult result;
  std::string text;
};

Output vtdiag(const std::vector<std::string>& arguments) {
  Output out;
  out.result = runProcessCapturingOutput(VTDIAG_PATH, arguments, out.text);
  return out;
}

TEST(SampleMedium, CatalogModelsAndInstaller) {
  Output out = vtdiag({"catalog", kMedium});
  ASSERT_TRUE(out.result.exitedNormally());
  ASSERT_EQ(out.result.exitStatus, 0);
  auto printed = parsePlist(out.text);
  ASSERT_TRUE(printed && printed->asDict()) << out.text;
  const Dict& all = *printed->asDict();

  const Dict* catalog = all.dict("catalog");
  ASSERT_NE(catalog, nullptr);
  const Array models{"Vantrel ZX-120", "Vantrel ZX-310", "Vantrel ZX-350"};
  EXPECT_EQ(*catalog->array("contained models"), models);
  EXPECT_EQ(catalog->text("CD Model Type"), "PRINTER");
  EXPECT_EQ(catalog->integer("Interface Type"), 4);
  EXPECT_EQ(catalog->text("bonjour service type for browsing"), "_pdl-datastream._tcp.");
  EXPECT_TRUE(catalog->boolean("Support FirmUpdate Tool"));

  const Dict* described = all.dict("models");
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->keys(),
            (std::vector<std::string>{"Vantrel ZX-120", "Vantrel ZX-310", "Vantrel ZX-350"}));
  EXPECT_EQ(*described->dict("Vantrel ZX-350"),
            (Dict{{"name", "Vantrel ZX-350"},
                  {"HWK model ID", "zx350"},
                  {"support USB", true},
                  {"support Ethernet", false},
                  {"support WiFi", true},
                  {"support Bluetooth", true},
                  {"support WiFi Option", false},
                  {"PPD path", "/usr/share/ppd/vantrel/Vantrel-ZX.ppd"}}));

  const Dict* installer = all.dict("installer");
  ASSERT_NE(installer, nullptr);
  EXPECT_EQ(installer->text("SkyloomURL"), kMedium + "/Utilities/Skyloom");
  EXPECT_EQ(*installer->dict("supportSystemMin"),
            (Dict{{"Major", "11"}, {"Minor", "0"}, {"BugFix", "0"}}));
  EXPECT_EQ(*installer->dict("supportSystemMax"),
            (Dict{{"Major", "13"}, {"Minor", "0"}, {"BugFix", "x"}}));
  // The package depends on the running OS version; when there is one, it is the staged package.
  const std::string package = kMedium + "/Drivers/vantrel-sample-driver_1.0_all.deb";
  EXPECT_TRUE(fileExists(package));
  if (installer->contains("pkgURL")) {
    EXPECT_EQ(installer->text("pkgURL"), package);
  }
  // The package installs the PPD that each model names.
  std::string contents;
  ASSERT_EQ(runProcessCapturingOutput("dpkg-deb", {"--contents", package}, contents).exitStatus, 0);
  for (const std::string& name : described->keys()) {
    std::string ppd = described->dict(name)->text("PPD path");
    EXPECT_FALSE(ppd.empty()) << name;
    EXPECT_NE(contents.find(" ." + ppd + "\n"), std::string::npos) << name << "\n" << contents;
  }
}

TEST(SampleMedium, BundlesAndResources) {
  for (const char* bundle :
       {"LumoraOSX", "Utilities/Skyloom", "Utilities/Skyloom/Resources/TAVO"}) {
    std::string folder = kMedium + "/" + bundle;
    EXPECT_FALSE(readPlistDict(folder + "/Info.plist").text("CFBundleIdentifier").empty())
        << bundle;
    EXPECT_TRUE(isDirectory(folder + "/Resources")) << bundle;
    // The test-control socket exists only in the copies the end-to-end runs make.
    EXPECT_FALSE(fileExists(folder + "/Resources/TestControl.plist")) << bundle;
  }
  Dict urls = readPlistDict(kMedium + "/LumoraOSX/Resources/URLSetting.plist");
  for (const char* key :
       {"VTBrandCompany", "FAQ_URL", "ThankYouPageURLBaseLPRT", "ThankYouPageURLBaseElse",
        "LabrixEditorBundleID", "pixoraBundleID", "kOMBaseURLDeployPath",
        "kOMBaseURLDevelopmentPath", "ZEBPolicyLink", "kVTFirmUpdateCheckControllerServerURL",
        "enableTestServer", "dummyFirmInfoFile"}) {
    EXPECT_FALSE(urls.text(key).empty()) << key;
  }
  Dict english = readPlistDict(kMedium + "/LumoraOSX/Resources/en.lproj/Localizable.plist");
  EXPECT_EQ(english.text("BTN_CLOSE"), "Close");
}

TEST(SampleMedium, BadArgumentsExitWithTwo) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"catalog"}, {"catalog", kMedium, "extra"}, {"catalog", kMedium + "/no such medium"}}) {
    Output out = vtdiag(arguments);
    EXPECT_EQ(out.result.exitStatus, 2) << arguments.size();
    EXPECT_EQ(out.text, "");
  }
}

}  // namespace
}  // namespace vt
