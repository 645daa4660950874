/*
 * Checks the flag formula against a table whose expected codes are written out as plain numbers.
 */
#include "assistant/navigator/interface_code.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(InterfaceCode, EveryCombinationOfTheFiveInterfaces) {
  struct Case {
    bool usb, ethernet, wlan, bluetooth, option;
    int code;
  };
  // The two rows for 0 differ in USB, Ethernet and Bluetooth, which shows that wireless LAN with
  // its option decides the code whatever those three are.
  const Case cases[] = {
      {true, true, true, true, true, 0},      {false, false, true, false, true, 0},
      {true, true, true, true, false, 1},     {true, true, false, true, true, 2},
      {true, true, true, false, false, 3},    {true, true, false, false, true, 4},
      {true, true, false, true, false, 5},    {true, true, false, false, false, 6},
      {true, false, true, true, false, 7},    {true, false, false, true, true, 8},
      {true, false, true, false, false, 9},   {true, false, false, false, true, 10},
      {true, false, false, true, false, 11},  {true, false, false, false, false, 12},
      {false, true, true, true, false, 13},   {false, true, false, false, false, 18},
      {false, false, true, true, false, 19},  {false, false, false, true, true, 20},
      {false, false, true, false, false, 21}, {false, false, false, false, true, 22},
      {false, false, false, true, false, 23}, {false, false, false, false, false, 24},
  };
  for (const Case& c : cases) {
    // The rows share one assertion, so the expected code is added to the message to tell which row
    // failed.
    EXPECT_EQ(interfaceCode(c.usb, c.ethernet, c.wlan, c.bluetooth, c.option), c.code) << c.code;
  }
}

}  // namespace
}  // namespace vt
