/*
 * Checks which connection rows the screen offers for each numeric interface code, and what a row
 * shows, returns and logs once it is chosen. The fixture loads the screen by its name and keeps it
 * for the whole test, so one view goes through many codes in a row. The first test selects radio
 * buttons directly, the second goes through mouse clicks on the pictures. Both run beside the
 * shared log controller, whose setting dictionary the fixture replaces before and after each test
 * so that no logged value is carried over.
 */
#include "assistant/screens/connection_type_view.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/logging/log_controller.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"

namespace vt {
namespace {

constexpr VTConnectionType W = VTConnectionTypeWirelessLAN;
constexpr VTConnectionType E = VTConnectionTypeWiredLAN;
constexpr VTConnectionType U = VTConnectionTypeUSB;
constexpr VTConnectionType B = VTConnectionTypeBluetooth;
constexpr VTConnectionType O = VTConnectionTypeWirelessOption;

// What a row of each type shows beside its radio button, and records when chosen.
struct Expected {
  const char* image;
  const char* usage;
};
// Wireless LAN and the wireless option share one picture, so of the two values returned here only
// the logged text tells their rows apart.
Expected expectedFor(VTConnectionType type) {
  switch (type) {
    case VTConnectionTypeWirelessLAN:
      return {"wirelessLan.png", "WiFi"};
    case VTConnectionTypeWiredLAN:
      return {"wiredLan.png", "LAN"};
    case VTConnectionTypeUSB:
      return {"usb.png", "USB"};
    case VTConnectionTypeBluetooth:
      return {"bluetooth.png", "Bluetooth"};
    case VTConnectionTypeWirelessOption:
      return {"wirelessLan.png", "WiFi Option"};
  }
  return {"", ""};
}

// The screen from its layout with the shipped English texts, on a medium.
class ConnectionTypeViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp makes gtest skip the test body, so the tests use view without
    // checking it for null.
    ASSERT_TRUE(linkAssistantResources(medium.path("LumoraOSX")));
    std::unique_ptr<Screen> screen = loadScreen(kConnectionTypeView);
    ASSERT_NE(screen, nullptr);
    view.reset(static_cast<ConnectionTypeView*>(screen.release()));
    VTLogController::sharedController().setOmbraSettingDictionary(Dict());
  }
  void TearDown() override { VTLogController::sharedController().setOmbraSettingDictionary({}); }

  // Declared before view, so the screen is destroyed while the medium still exists.
  TestMedium medium;
  std::unique_ptr<ConnectionTypeView> view;
};

TEST_F(ConnectionTypeViewTest, TheInterfaceCodeSelectsTheRowsAndEachRowItsType) {
  struct Case {
    std::vector<int> codes;
    std::vector<VTConnectionType> rows;
  };
  const Case cases[] = {
      {{1, 13}, {W, E, U, B}},
      {{2, 14}, {E, U, O, B}},
      {{3, 15}, {W, E, U}},
      {{4, 16}, {E, U, O}},
      {{5, 17}, {B, E, U}},
      {{6, 18}, {E, U}},
      {{7}, {W, U, B}},
      {{8}, {U, O, B}},
      {{10}, {U, O}},
      {{11}, {B, U}},
      {{19}, {W, B}},
      {{20}, {O, B}},
      // USB with wireless LAN, USB alone, no interface at all, and the rest: the same two rows.
      {{9, 12, 24, 0, 21, 22, 23}, {W, U}},
  };
  const std::string images = medium.path("MacResources/Images");
  // Row height by number of rows: code 1 gives four rows of 52, code 6 gives two of 111. No case
  // has fewer than two rows.
  const int heights[] = {0, 0, 111, 78, 52};
  for (const Case& c : cases) {
    for (int code : c.codes) {
      view->setConnectionType(code);
      const std::vector<QRadioButton*>& radios = view->radioRows();
      // Fatal because the loop below indexes the expected rows by the screen's count.
      ASSERT_EQ(radios.size(), c.rows.size()) << code;
      EXPECT_TRUE(radios.front()->isChecked()) << code;
      for (std::size_t i = 0; i < radios.size(); ++i) {
        EXPECT_EQ(radios[i]->size(), QSize(400, heights[radios.size()])) << code;
        EXPECT_EQ(view->rowImages()[i], images + "/" + expectedFor(c.rows[i]).image) << code;
        radios[i]->setChecked(true);
        EXPECT_EQ(view->chooseDeviceType(), c.rows[i]) << "code " << code << " row " << i;
        view->sendLog();
        EXPECT_EQ(VTLogController::sharedController().OmbraSettingDictionary()->text(
                      "Installer.LumoraMac.Interface"),
                  expectedFor(c.rows[i]).usage)
            << "code " << code << " row " << i;
      }
    }
  }
}

TEST_F(ConnectionTypeViewTest, ClickingARowsPictureSelectsThatRow) {
  view->setConnectionType(1);  // wireless, wired, USB, Bluetooth
  ASSERT_EQ(view->rowPictures().size(), 4u);
  QTest::mouseClick(view->rowPictures()[2], Qt::LeftButton);
  EXPECT_TRUE(view->radioRows()[2]->isChecked());
  EXPECT_EQ(view->chooseDeviceType(), U);
  QTest::mouseClick(view->rowPictures()[0], Qt::LeftButton);
  EXPECT_EQ(view->chooseDeviceType(), W);
  // After a new interface code the old pictures select nothing.
  view->setConnectionType(6);  // wired, USB
  // Wired is preselected after the switch, so USB can only come from this click reaching the new
  // second row.
  QTest::mouseClick(view->rowPictures()[1], Qt::LeftButton);
  EXPECT_EQ(view->chooseDeviceType(), U);
}

}  // namespace
}  // namespace vt
