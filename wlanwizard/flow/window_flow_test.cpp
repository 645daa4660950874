/*
 * Drives WindowFlow without a display and checks both single transitions and whole walks. nextCode
 * builds a fresh flow for one Step, sets the inputs and returns the code after Next, which lets
 * the table tests run many cases without shared state. Walk instead keeps one flow and enters each
 * new code into the history, as Back depends on that. The remaining tests cover the logged
 * fallbacks, the debug stepping and the lookups by button type.
 */
#include "wlanwizard/flow/window_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/log.h"
#include "wlanwizard/flow/window_codes.h"

namespace vt {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// "Bogus" stands for a type the lookups do not know. "Cusor" is the spelling they match, so it
// must stay as it is.
const char* const kTypes[] = {"Cusor", "TP", "Single", "LED", "Bogus"};

// The complete input of one Next. Fields that do not matter for a case hold -1 for a row or 2 (not
// reported) for a status.
struct Step {
  int from;
  int row;            // the row chosen on the window left (-1: none)
  int swUSBRow;       // the row chosen earlier on SW_USB
  bool macWiFiInfo;
  bool installer;
  int connect;        // isConnectStatus
  int setting;        // isSettingStatus
};

// Returns the code after one Next on a new flow, and the file move through the pointer when the
// caller passes one.
int nextCode(const std::string& type, const Step& s, WiFiInfoFileMove* move = nullptr) {
  WindowFlow flow(type);
  // Must come before setWindowCode, because it makes SW_USB the current window again.
  flow.setDefaultWindow(s.macWiFiInfo);
  flow.setSelectedRow(kWinSW_USB, s.swUSBRow);
  // Comes after the SW_USB row, so when the window left is SW_USB itself, row replaces swUSBRow.
  flow.setSelectedRow(s.from, s.row);
  flow.setConnectStatus(s.connect);
  flow.setSettingStatus(s.setting);
  flow.setWindowCode(s.from);
  // The model type has no influence on the transition, so one fixed value serves for the whole
  // table.
  WiFiInfoFileMove m = flow.setNextWinCode("FB_ML", s.installer);
  if (move) *move = m;
  return flow.windowCode();
}

// Where Next leads from every window that does not depend on the button type, for each type and
// with and without "-installer" where that matters.
TEST(WindowFlow, NextFollowsTheTableWhateverTheButtonType) {
  struct Case {
    Step step;
    int next;
  };
  const int N = kAssistantStatusNotReported;
  // SW_USB row 1 is left out here because its successor differs for LED. The WA500 rows show the
  // order of the checks: setting 1 leaves the assistant windows, connect 1 with setting 0 gives
  // WA5100, and connect 0 with setting 0 gives WA5000.
  const Case cases[] = {
      {{kWinSW_USB, 0, 0, true, false, N, N}, kWinUC1},
      {{kWinSW_USB, 0, 0, false, false, N, N}, kWinIN2},
      {{kWinSW_USBCPAS, 0, -1, true, false, N, N}, kWinUC1},
      {{kWinSW_USBCPAS, 0, -1, false, false, N, N}, kWinIN2},
      {{kWinSW_USBCPAS, -1, -1, true, false, N, N}, kWinSW_USBCPAS},
      {{kWinSW_CPAS, 0, -1, true, false, N, N}, kWinIN2},
      {{kWinSW_CPAS, -1, -1, true, false, N, N}, kWinSW_CPAS},
      {{kWinIN1_LCD, -1, 0, true, false, N, N}, kWinEnd},
      {{kWinIN1_LED, -1, 0, true, true, N, N}, kWinEnd},
      {{kWinIN3, -1, 0, true, false, N, N}, kWinEnd},
      {{kWinIN2, -1, 0, true, false, N, N}, kWinUC1},
      {{kWinCP_LCD_OneLine_NetInfo, -1, 1, true, false, N, N}, kWinIN1_LCD},
      {{kWinCP_LCD_NetInfo, -1, 1, true, false, N, N}, kWinIN1_LCD},
      {{kWinCP_LCD_TP_NetInfo, -1, 1, true, false, N, N}, kWinIN1_LCD},
      {{kWinAS1_LCD_OneLine, -1, 1, true, false, N, N}, kWinIN1_LCD},
      {{kWinAS1_LCD, -1, 1, true, false, N, N}, kWinIN1_LCD},
      {{kWinAS1_LCD_TP, -1, 1, true, false, N, N}, kWinIN1_LCD},
      {{kWinAS1_LED, -1, 1, true, false, N, N}, kWinIN1_LED},
      {{kWinUC1, -1, 0, true, false, N, N}, kWinUC2},
      {{kWinUC2, -1, 0, true, true, N, N}, kWinEnd},
      {{kWinUC2, -1, 0, true, false, N, N}, kWinIN3},
      {{kWinWA501, -1, -1, true, false, 1, N}, kWinWA500},
      {{kWinWA500, -1, -1, true, true, 1, 1}, kWinEnd},
      {{kWinWA500, -1, -1, true, false, 1, 1}, kWinIN3},
      {{kWinWA500, -1, -1, true, false, 1, 0}, kWinWA5100},
      {{kWinWA500, -1, -1, true, false, 0, 0}, kWinWA5000},
      {{kWinWA500, -1, -1, true, false, 1, N}, kWinWA5000},
      {{kWinWA410, -1, -1, true, false, 1, N}, kWinWA500},
      {{kWinWA420, -1, -1, true, false, 0, N}, kWinWA5000},
      {{kWinWA430, -1, -1, true, false, N, N}, kWinWA5000},
      {{kWinWA440, -1, -1, true, false, 1, N}, kWinWA500},
      {{kWinWA5000, 1, -1, true, false, N, N}, kWinSW_USB},
      {{kWinWA5000, -1, -1, true, false, N, N}, kWinWA5000},
      {{kWinWA5100, -1, -1, true, false, N, N}, kWinSW_USB},
  };
  for (const char* type : kTypes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type) + " from " + getWindowName(c.step.from) + " row " +
                   std::to_string(c.step.row) + (c.step.installer ? " -installer" : ""));
      EXPECT_EQ(nextCode(type, c.step), c.next);
    }
  }
}

// The windows whose successor is the button type's variant.
TEST(WindowFlow, NextTakesTheButtonTypesVariant) {
  struct Case {
    const char* type;
    int swUSBOtherRow;   // SW_USB, row 1
    int cpasCP;          // SW_USBCPAS row 1, and IN2 after SW_USB row 1
    int cpasAS;          // SW_USBCPAS row 2 and SW_CPAS row 1
    int afterWA501;      // WA501 without a machine, and WA5000 row 0
  };
  // An entry equal to the window being left means that Next does not move: SW_USBCPAS in the
  // middle columns, WA501 in the last one.
  const Case cases[] = {
      {"Cusor", kWinIN2, kWinCP_LCD_NetInfo, kWinAS1_LCD, kWinWA420},
      {"TP", kWinIN2, kWinCP_LCD_TP_NetInfo, kWinAS1_LCD_TP, kWinWA410},
      {"Single", kWinIN2, kWinCP_LCD_OneLine_NetInfo, kWinAS1_LCD_OneLine, kWinWA430},
      // The lamps-only panel has no control-panel window, and its push-button window is not
      // offered from the method choices.
      {"LED", kWinAS1_LED, kWinSW_USBCPAS, kWinSW_USBCPAS, kWinWA440},
      {"Bogus", kWinIN2, kWinSW_USBCPAS, kWinSW_USBCPAS, kWinWA501},
  };
  const int N = kAssistantStatusNotReported;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Row 1 is tried with the Mac's settings known and unknown, and with and without the
    // installer, since neither may change the result.
    EXPECT_EQ(nextCode(c.type, {kWinSW_USB, 1, 1, true, false, N, N}), c.swUSBOtherRow);
    EXPECT_EQ(nextCode(c.type, {kWinSW_USB, 1, 1, false, true, N, N}), c.swUSBOtherRow);
    EXPECT_EQ(nextCode(c.type, {kWinSW_USBCPAS, 1, -1, true, false, N, N}), c.cpasCP);
    EXPECT_EQ(nextCode(c.type, {kWinSW_USBCPAS, 2, -1, true, false, N, N}), c.cpasAS);
    // The table marks "no move" with SW_USBCPAS, but here the window left is SW_CPAS. For LED the
    // entry SW_USBCPAS is therefore turned into SW_CPAS; for TP the entry AS1_LCD_TP is used as it
    // is.
    int unchangedCPAS = c.cpasAS == kWinSW_USBCPAS ? kWinSW_CPAS : c.cpasAS;
    EXPECT_EQ(nextCode(c.type, {kWinSW_CPAS, 1, -1, true, false, N, N}), unchangedCPAS);
    // The same translation for IN2, reached with row 1 stored for SW_USB: LED and Bogus have no
    // control-panel window and stay on IN2.
    int unchangedIN2 = c.cpasCP == kWinSW_USBCPAS ? kWinIN2 : c.cpasCP;
    EXPECT_EQ(nextCode(c.type, {kWinIN2, -1, 1, true, false, N, N}), unchangedIN2);
    EXPECT_EQ(nextCode(c.type, {kWinWA501, -1, -1, true, false, 0, N}), c.afterWA501);
    // WA501 and WA5000 row 0 share one lookup, so their results differ just for Bogus, where each
    // window keeps its own code.
    int unchangedWA5000 = c.afterWA501 == kWinWA501 ? kWinWA5000 : c.afterWA501;
    EXPECT_EQ(nextCode(c.type, {kWinWA5000, 0, -1, true, false, N, N}), unchangedWA5000);
  }
}

TEST(WindowFlow, WA300MovesTheSettingsFileByTheAnswer) {
  const int N = kAssistantStatusNotReported;
  WiFiInfoFileMove move = WiFiInfoFileMove::None;
  EXPECT_EQ(nextCode("TP", {kWinWA300, 0, -1, true, false, N, N}, &move), kWinWA501);
  EXPECT_EQ(move, WiFiInfoFileMove::TmpToWiFiInfo);
  EXPECT_EQ(nextCode("TP", {kWinWA300, 1, -1, true, false, N, N}, &move), kWinSW_USB);
  EXPECT_EQ(move, WiFiInfoFileMove::WiFiInfoToTmp);
  // move still holds WiFiInfoToTmp from the call before, so this also proves that an ordinary
  // transition reports None.
  EXPECT_EQ(nextCode("TP", {kWinUC1, -1, 0, true, false, N, N}, &move), kWinUC2);
  EXPECT_EQ(move, WiFiInfoFileMove::None);
}

TEST(WindowFlow, WA501WithoutAMachineResetsBothStatusesAndAnUnknownTypeStays) {
  for (const char* type : {"Cusor", "Bogus"}) {
    SCOPED_TRACE(type);
    LogCapture log;
    WindowFlow flow(type);
    flow.setDefaultWindow(true);
    flow.setWindowCode(kWinWA501);
    // Both statuses start with values other than 2, so that each reset can be seen. Connect 0 is
    // what takes Next into the resetting branch.
    flow.setConnectStatus(0);
    flow.setSettingStatus(1);
    flow.setNextWinCode("PRT", false);
    EXPECT_EQ(flow.isConnectStatus(), kAssistantStatusNotReported);
    EXPECT_EQ(flow.isSettingStatus(), kAssistantStatusNotReported);
    bool known = std::string(type) == "Cusor";
    EXPECT_EQ(flow.windowCode(), known ? kWinWA420 : kWinWA501);
    // True when the log line appears exactly for the unknown type.
    EXPECT_EQ(known, !log.contains("WiFi Button Type Invalid !"));
  }
}

TEST(WindowFlow, ACodeWithoutTransitionIsLoggedAndKept) {
  // None of these codes has a case of its own in setNextWinCode; 30 lies just past the last window
  // code.
  for (int code : {0, kWinWA310, kWinWA4001, kWinBase, 30}) {
    SCOPED_TRACE(code);
    LogCapture log;
    WindowFlow flow("TP");
    flow.setDefaultWindow(true);
    flow.setWindowCode(code);
    flow.setNextWinCode("PRT", true);
    EXPECT_EQ(flow.windowCode(), code);
    EXPECT_TRUE(log.contains("Set next window: Window Code Error... (code is = " +
                             std::to_string(code) + ")"));
  }
}

// A walk as the window makes it: each shown code enters the history once; Back returns.
struct Walk {
  // Enters the first window at once, so a walk starts with the history [BASE, SW_USB].
  explicit Walk(const std::string& type, bool macWiFiInfo = true) : flow(type) {
    flow.setDefaultWindow(macWiFiInfo);
    flow.enterCurrentWindow();
  }
  void next(int row = -1) {
    // The row is stored before Next reads it. Without a row the earlier choice stays, which IN2
    // needs to see what was chosen on SW_USB.
    if (row >= 0) flow.setSelectedRow(flow.windowCode(), row);
    flow.setNextWinCode("FB_ML", false);
    flow.enterCurrentWindow();
  }
  void back() {
    flow.setBackWinCode();
    // Puts back the entry that setBackWinCode removed. When Back did nothing, the code is still
    // the last entry and the history does not grow.
    flow.enterCurrentWindow();
  }
  void wps() {
    flow.setWpsWinCode();
    flow.enterCurrentWindow();
  }
  WindowFlow flow;
};

TEST(WindowFlow, StartsAtSWUSBWithTheBaseInItsHistory) {
  WindowFlow flow("TP");
  EXPECT_EQ(flow.firstWindowCode(), 0);
  EXPECT_EQ(flow.windowCode(), 0);
  flow.setDefaultWindow(false);
  EXPECT_EQ(flow.firstWindowCode(), kWinSW_USB);
  EXPECT_EQ(flow.windowCode(), kWinSW_USB);
  EXPECT_THAT(flow.history(), ElementsAre(kWinBase));
  EXPECT_TRUE(flow.enterCurrentWindow());
  // Showing the same window again shows nothing new.
  EXPECT_FALSE(flow.enterCurrentWindow());
  EXPECT_THAT(flow.history(), ElementsAre(kWinBase, kWinSW_USB));
}

TEST(WindowFlow, BackReturnsAlongTheHistoryAndStopsAtTheFirstWindow) {
  Walk w("Cusor");
  // Cusor has no window of its own after SW_USB row 1, so it passes through IN2.
  w.next(1);  // SW_USB, no cable
  EXPECT_EQ(w.flow.windowCode(), kWinIN2);
  w.back();
  EXPECT_EQ(w.flow.windowCode(), kWinSW_USB);
  EXPECT_THAT(w.flow.history(), ElementsAre(kWinBase, kWinSW_USB));
  // A second Back there is left to the controller: the flow stays.
  w.back();
  EXPECT_EQ(w.flow.windowCode(), kWinSW_USB);
  EXPECT_THAT(w.flow.history(), ElementsAre(kWinBase, kWinSW_USB));
}

TEST(WindowFlow, NoCableWithACursorPanelLeadsThroughTheNetworkInformation) {
  Walk w("Cusor");
  w.next(1);
  EXPECT_EQ(w.flow.windowCode(), kWinIN2);
  // IN2 finds row 1 still stored for SW_USB and goes to the control panel; with row 0 it would go
  // to UC1.
  w.next();
  EXPECT_EQ(w.flow.windowCode(), kWinCP_LCD_NetInfo);
  w.next();
  EXPECT_EQ(w.flow.windowCode(), kWinIN1_LCD);
  // Each Back shortens the history by one once the window is entered again: IN1_LCD to
  // CP_LCD_NetInfo, then to IN2.
  w.back();
  w.back();
  EXPECT_EQ(w.flow.windowCode(), kWinIN2);
  EXPECT_THAT(w.flow.history(), ElementsAre(kWinBase, kWinSW_USB, kWinIN2));
}

TEST(WindowFlow, ThePushButtonOnIN2ShowsTheTypesPushButtonWindow) {
  Walk w("TP", false);
  w.next(0);  // a cable but no Mac settings: IN2
  EXPECT_EQ(w.flow.windowCode(), kWinIN2);
  w.wps();
  EXPECT_EQ(w.flow.windowCode(), kWinAS1_LCD_TP);
  w.next();
  EXPECT_EQ(w.flow.windowCode(), kWinIN1_LCD);
  // The push-button window was entered by wps(), so Back finds it in the history like a window
  // reached with Next.
  w.back();
  EXPECT_EQ(w.flow.windowCode(), kWinAS1_LCD_TP);

  Walk unknown("Bogus");
  // Sets the code directly, without a walk, because setWpsWinCode looks at the button type and not
  // at the history.
  unknown.flow.setWindowCode(kWinIN2);
  unknown.flow.setWpsWinCode();
  EXPECT_EQ(unknown.flow.windowCode(), kWinIN2);
}

TEST(WindowFlow, DebugSteppingWalksEveryCodeAndStopsAtTheLast) {
  WindowFlow flow("Single");
  flow.setDefaultWindow(true);
  flow.startWindowMessageDebug();
  EXPECT_EQ(flow.windowCode(), kWinWA310);
  EXPECT_TRUE(flow.enterWindowForDebug());
  std::vector<int> seen{flow.windowCode()};
  // 27 steps lead from code 2 to 29, so the remaining 13 test the stop at the end. There the code
  // repeats, enterWindowForDebug returns false, and seen does not grow.
  for (int i = 0; i < 40; ++i) {
    flow.debugNext();
    if (flow.enterWindowForDebug()) seen.push_back(flow.windowCode());
  }
  EXPECT_EQ(flow.windowCode(), kWinWA5100);
  ASSERT_EQ(seen.size(), 28u);  // 2 to 29, each once
  EXPECT_EQ(seen.front(), kWinWA310);
  EXPECT_EQ(seen.back(), kWinWA5100);
  // The history ends with WA5000 and WA5100; Back removes both and makes WA5000 current.
  flow.debugBack();
  EXPECT_EQ(flow.windowCode(), kWinWA5000);
}

TEST(WindowFlow, DebugShowsTheProgressSheetsEvenWhenShownLast) {
  WindowFlow flow("Single");
  flow.setDefaultWindow(true);
  flow.setWindowCode(kWinWA500);
  EXPECT_TRUE(flow.enterWindowForDebug());
  // The second call appends WA500 again, while the repeated WA300 below is refused.
  EXPECT_TRUE(flow.enterWindowForDebug());
  flow.setWindowCode(kWinWA300);
  EXPECT_TRUE(flow.enterWindowForDebug());
  EXPECT_FALSE(flow.enterWindowForDebug());
  EXPECT_THAT(flow.history(), ElementsAre(kWinBase, kWinWA500, kWinWA500, kWinWA300));
}

TEST(WindowCodes, NamesAndVariants) {
  EXPECT_EQ(getWindowName(kWinSW_USB), "SW_USB");
  EXPECT_EQ(getWindowName(kWinCP_LCD_OneLine_NetInfo), "CP_LCD_OneLine_NetInfo");
  EXPECT_EQ(getWindowName(kWinWA5100), "WA5100");
  EXPECT_EQ(getWindowName(kWinWA4001), "WA4001");
  // 0 and 30 lie on either side of the window codes and share the name "error".
  EXPECT_EQ(getWindowName(0), "error");
  EXPECT_EQ(getWindowName(30), "error");
  // The lookup does know LED; it is setNextWinCode that leaves LED out on SW_USBCPAS and SW_CPAS.
  EXPECT_EQ(pushButtonWindow("LED"), kWinAS1_LED);
  EXPECT_EQ(controlPanelWindow("LED"), std::nullopt);
  EXPECT_EQ(enableWirelessWindow("cusor"), std::nullopt);  // the type is matched exactly
}

}  // namespace
}  // namespace vt
