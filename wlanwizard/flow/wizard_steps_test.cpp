/*
 * Checks the wizard's step decisions as plain input and output pairs, with no window, process or
 * medium behind them. Each decision is tried with values it acts on and with neighbours that must
 * fall through to its default.
 */
#include "wlanwizard/flow/wizard_steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wlanwizard/flow/window_codes.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

TEST(WizardSteps, NextStartsATool) {
  struct Case {
    int code;
    int row;
    int result;
  };
  // SW_CPAS with row 0 is listed because it is a choice window too, yet its first row starts no
  // tool. UC1 launches TAVO with row -1, since its result does not depend on a row.
  const Case cases[] = {
      {kWinSW_USB, 0, kLaunchReadMacSettingsForTAVO},
      {kWinSW_USB, 1, kLaunchNone},
      {kWinSW_USBCPAS, 0, kLaunchReadMacSettingsForTAVO},
      {kWinSW_USBCPAS, 2, kLaunchNone},
      {kWinUC1, -1, kLaunchTAVO},
      {kWinWA300, 0, kLaunchWLANAssistant},
      {kWinWA300, 1, kLaunchNone},
      {kWinSW_CPAS, 0, kLaunchNone},
      {kWinUC2, -1, kLaunchNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkLaunchToolWindow(c.code, c.row), c.result) << getWindowName(c.code) << c.row;
}

TEST(WizardSteps, WhatTheNewWindowStarts) {
  // Walks the numeric range, so a code added between the two ends is checked as well.
  for (int code = kWinWA410; code <= kWinWA440; ++code)
    EXPECT_EQ(afterNextWindow(code), AfterNext::StartPanelModeAssistant) << code;
  EXPECT_EQ(afterNextWindow(kWinEnd), AfterNext::Finish);
  EXPECT_EQ(afterNextWindow(kWinUC1), AfterNext::StartUSBWatch);
  EXPECT_EQ(afterNextWindow(kWinUC2), AfterNext::Nothing);
  EXPECT_EQ(afterNextWindow(kWinWA5000), AfterNext::Nothing);
}

TEST(WizardSteps, TAVOGetsTheModelInOneArgument) {
  EXPECT_THAT(tavoArguments("ZX 100", false), ElementsAre("-modelZX 100"));
  // Spaces, quotes and shell characters must arrive unchanged: the name is neither split nor
  // escaped.
  EXPECT_THAT(tavoArguments("ZX-100 \"a\";$(b)", true), ElementsAre("-modelZX-100 \"a\";$(b)", "-rocket"));
}

TEST(WizardSteps, TAVOsStatusDecides) {
  EXPECT_EQ(tavoResult(0), TAVOResult::Fail);
  EXPECT_EQ(tavoResult(2), TAVOResult::Fail);
  EXPECT_EQ(tavoResult(1), TAVOResult::NextWindow);
  EXPECT_EQ(tavoResult(3), TAVOResult::BackAndStopUSB);
  EXPECT_EQ(tavoResult(4), TAVOResult::Nothing);
  // A negative status falls to the default like any unknown one.
  EXPECT_EQ(tavoResult(-1), TAVOResult::Nothing);
}

TEST(WizardSteps, TheHelpPageOnlyFromThePushButtonWindows) {
  EXPECT_EQ(helpPagePath(kWinAS1_LCD, "/m/Help", "English"),
            "/m/Help/English/help_automatic_step.html");
  EXPECT_EQ(helpPagePath(kWinAS1_LED, "/m/Help", "German"), "/m/Help/German/help_automatic_step.html");
  EXPECT_EQ(helpPagePath(kWinIN2, "/m/Help", "English"), std::nullopt);
  EXPECT_EQ(helpPagePath(kWinAS1_LCD, "", "English"), std::nullopt);
  EXPECT_EQ(helpPagePath(kWinAS1_LCD, "/m/Help", ""), std::nullopt);
  // The language folder names a folder inside the help, never one outside it.
  for (const char* folder : {"..", "../../etc", "English/../.."})
    EXPECT_EQ(helpPagePath(kWinAS1_LCD, "/m/Help", folder), std::nullopt) << folder;
  // The expected path has no "./", since the page path is returned normalised.
  EXPECT_EQ(helpPagePath(kWinAS1_LCD, "/m/Help", "./English"),
            "/m/Help/English/help_automatic_step.html");
}

}  // namespace
}  // namespace vt
