#include "wlanwizard/flow/window_buttons.h"

#include <gtest/gtest.h>

#include "wlanwizard/flow/window_codes.h"

namespace vt {
namespace {

// Buttons written as letters: N Next, B Back, C Cancel, F Finish, H Help, I Info, W WPS.
ButtonSet set(const std::string& letters) {
  ButtonSet b;
  for (char c : letters) {
    switch (c) {
      case 'N': b.next = true; break;
      case 'B': b.back = true; break;
      case 'C': b.cancel = true; break;
      case 'F': b.finish = true; break;
      case 'H': b.help = true; break;
      case 'I': b.info = true; break;
      case 'W': b.wps = true; break;
    }
  }
  return b;
}

TEST(WindowButtons, EachWindowShowsAndEnablesItsButtons) {
  struct Case {
    int code;
    bool installer;
    int swUSBRow;
    bool confirmed;
    const char* shown;
    const char* enabled;
  };
  const Case cases[] = {
      {kWinBase, false, -1, false, "NBCFHIW", "NBCFHIW"},
      {kWinSW_USB, false, -1, false, "NC", "BC"},
      {kWinSW_USB, false, 0, false, "NC", "NBC"},
      {kWinSW_USB, true, 1, false, "NBC", "NBC"},
      {kWinSW_USBCPAS, false, -1, false, "NC", "NC"},
      {kWinSW_USBCPAS, true, -1, false, "NBC", "NBC"},
      {kWinSW_CPAS, false, -1, false, "NBC", "NBC"},
      // The last instructions: Finish, or Next with "-installer", only once confirmed.
      {kWinIN1_LCD, false, 0, false, "BCF", "BC"},
      {kWinIN1_LCD, false, 0, true, "BCF", "BCF"},
      {kWinIN1_LED, true, 1, false, "NBC", "BC"},
      {kWinIN1_LED, true, 1, true, "NBC", "NBC"},
      {kWinIN2, false, 0, false, "NBC", "BC"},
      {kWinIN2, false, 1, true, "NBCW", "NBCW"},
      {kWinIN3, false, 0, false, "CF", "CF"},
      {kWinIN3, true, 0, false, "NC", "NC"},
      {kWinCP_LCD_TP_NetInfo, false, 1, false, "NBC", "NBC"},
      // Waiting for the cable: Next is shown but only the machine moves on.
      {kWinUC1, false, 0, false, "NC", "C"},
      {kWinUC2, true, 0, false, "NC", "C"},
      {kWinAS1_LED, false, 1, false, "NBCH", "NBCH"},
      {kWinAS1_LCD_OneLine, false, 1, false, "NBCH", "NBCH"},
      {kWinWA300, false, -1, false, "NCI", "NCI"},
      {kWinWA300, true, -1, false, "NBCI", "NBCI"},
      {kWinWA430, false, -1, false, "C", "C"},
      {kWinWA5000, false, -1, false, "NC", "NC"},
      {kWinWA5100, true, -1, false, "NC", "NC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(getWindowName(c.code) + (c.installer ? " -installer" : "") + " row " +
                 std::to_string(c.swUSBRow) + (c.confirmed ? " confirmed" : ""));
    std::optional<WindowButtons> b = buttonsForWindow(c.code, c.installer, c.swUSBRow, c.confirmed);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->shown, set(c.shown));
    EXPECT_EQ(b->enabled, set(c.enabled));
  }
  // The separate windows and sheets leave the main window's buttons alone.
  for (int code : {kWinEnd, kWinWA310, kWinWA500, kWinWA501, kWinWA4001})
    EXPECT_EQ(buttonsForWindow(code, false, 0, false), std::nullopt) << code;
}

}  // namespace
}  // namespace vt
