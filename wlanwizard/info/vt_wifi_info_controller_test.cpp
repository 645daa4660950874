/*
 * Checks the controller over a faked Wi-Fi host: the settings it gives, the process-wide file it
 * publishes and withdraws, and its refusals. The wizard information is made by hand, so no path
 * file or medium is needed.
 */
#include "wlanwizard/info/vt_wifi_info_controller.h"

#include <gtest/gtest.h>

#include "sim/fake/fake_wifi.h"

namespace vt {
namespace {

// Skips init() and sets the one path the controller asks for; the bundle folder need not exist.
std::shared_ptr<VTWirelessWizInfo> wizInfo(const std::string& wifiInfoPath) {
  auto info = std::make_shared<VTWirelessWizInfo>(std::vector<std::string>{}, Bundle("/nowhere"));
  info->setWiFiInfoPath(wifiInfoPath);
  return info;
}

TEST(WiFiInfoController, GivesTheMacsNetworkAndHoldsTheSettingsFileWhileItLives) {
  sim::FakeWiFi wifi;
  sim::WiFiAccessPoint ap{"Home", "00:1b:2c:03:4d:5e", 4, true, false, "secret key", true};
  wifi.onNetwork(ap, "secret key");

  auto info = wizInfo("/home/u/WiFiInfo.xml");
  {
    // The inner block ends this controller's life, so the check after it sees what the destructor
    // did.
    auto controller = VTWiFiInfoController::initWithWirelessWizInfo(info);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->getWiFiSettingsAndSavePlist(), (Dict{{"SSID", "Home"},
                                                               {"Authentication", "WPAWPA2"},
                                                               {"Encryption", "TKIP/AES"},
                                                               {"KeyMaterial", "secret key"}}));
    EXPECT_FALSE(controller->getWiFiSettingsForTAVO(true));
    // Compares pointers: the checker's part shares this very object.
    EXPECT_EQ(controller->wifiInfoOfAP().wirelessWizInfo(), info);
    ASSERT_TRUE(VTWiFiInfoFile::processFile());
    EXPECT_EQ(VTWiFiInfoFile::processFile()->tmpWiFiInfoPath(), "/home/u/WiFiInfo.xml.tmp");
  }
  EXPECT_EQ(VTWiFiInfoFile::processFile(), nullptr);

  wifi.host.current.reset();  // on no network: no settings
  // A second controller from the same information can be made once the first is gone.
  auto controller = VTWiFiInfoController::initWithWirelessWizInfo(info);
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->getWiFiSettingsAndSavePlist(), std::nullopt);
}

TEST(WiFiInfoController, NoControllerWithoutWizardInformationOrSettingsFilePath) {
  EXPECT_FALSE(VTWiFiInfoController::initWithWirelessWizInfo(nullptr));
  // The empty path is refused by the settings file, and the controller passes that refusal on.
  EXPECT_FALSE(VTWiFiInfoController::initWithWirelessWizInfo(wizInfo("")));
  // Neither refused start may have published a file.
  EXPECT_EQ(VTWiFiInfoFile::processFile(), nullptr);
}

}  // namespace
}  // namespace vt
