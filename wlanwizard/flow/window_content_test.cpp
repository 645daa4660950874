/*
 * Compares windowContent's parts with expected keys, then holds allTextKeys and the picture names
 * against the shipped resources. The first two tests need nothing but the returned structures. The
 * last one reads the English table and the PNG files below SKYLOOM_RESOURCES, so a new key or
 * picture needs its resource there before the test passes.
 */
#include "wlanwizard/flow/window_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/plist.h"
#include "wlanwizard/flow/window_codes.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

TEST(WindowContent, PicturesFollowTheModelType) {
  struct Case {
    const char* type;
    const char* connect;
  };
  // The empty type expects the same picture as FB_ML and FB_CL, so UC1 and UC2 have a picture even
  // without a model type.
  const Case cases[] = {{"FB_INK", "USBConnect_InkJet"}, {"FB_ML", "USBConnect_DVX"},
                        {"FB_CL", "USBConnect_DVX"},     {"PRT", "USBConnect_PRT"},
                        {"PRT_SINK", "USBConnect_PRTSInk"}, {"SCANNER", "USBConnect_YDK"},
                        {"LPRT", "USBConnect_LabelPRT"}, {"", "USBConnect_DVX"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    WindowContent uc1 = windowContent(kWinUC1, c.type, false);
    WindowContent uc2 = windowContent(kWinUC2, c.type, false);
    ASSERT_EQ(uc1.parts.back().kind, ContentPart::Kind::Picture);
    EXPECT_EQ(uc1.parts.back().keys.at(0), c.connect);
    // "USBConnect" is 10 characters long, so USBConnect_PRT becomes USBDisconnect_PRT: the two
    // names must share their suffix.
    std::string disconnect = std::string(c.connect).replace(0, 10, "USBDisconnect");
    EXPECT_EQ(uc2.parts.back().keys.at(0), disconnect);
  }
}

TEST(WindowContent, TheLastWindowSaysWhatFollowsOnlyFromTheInstaller) {
  auto keys = [](bool installer) {
    std::vector<std::string> k;
    // Takes the first key of each part, which keeps the order of the window's fields.
    for (const ContentPart& p : windowContent(kWinIN3, "PRT", installer).parts) k.push_back(p.keys.at(0));
    return k;
  };
  EXPECT_THAT(keys(false), ElementsAre("SIN3_GCS1"));
  EXPECT_THAT(keys(true), ElementsAre("SIN3_GCS1", "SIN3_SCS1"));
  WindowContent cp = windowContent(kWinCP_LCD_OneLine_NetInfo, "PRT", false);
  ASSERT_GE(cp.parts.size(), 2u);
  EXPECT_THAT(cp.parts[1].keys, ElementsAre("CP_LCD_OneLine_NetInfo_Step1_Desc",
                                            "CP_LCD_OneLine_NetInfo_Step1_Way"));
  EXPECT_EQ(cp.parts.back().kind, ContentPart::Kind::NetworkInfo);
}

// The string table shipped with the wizard has an English text for every key its windows use,
// and for the pictures a file on the medium.
TEST(WindowContent, TheShippedTablesCoverEveryKeyAndPicture) {
  Dict table = readPlistDict(std::string(SKYLOOM_RESOURCES) + "/en.lproj/Localizable.plist");
  std::vector<std::string> keys = allTextKeys();
  // Guards the loop below, which would pass without checking anything if the list came back empty.
  EXPECT_GT(keys.size(), 100u);
  for (const std::string& key : keys) {
    EXPECT_FALSE(table.text(key).empty()) << key;
  }
  for (const char* type : {"FB_INK", "FB_ML", "PRT", "PRT_SINK", "SCANNER", "LPRT"}) {
    for (const std::string& picture : {usbConnectPicture(type), usbDisconnectPicture(type)}) {
      std::ifstream file(std::string(SKYLOOM_RESOURCES) + "/" + picture + ".png");
      EXPECT_TRUE(file.good()) << picture;
    }
  }
}

}  // namespace
}  // namespace vt
