/*
 * Checks the wizard's decision logic without opening a window: screen order, Back and exit, dialog
 * contents and placement, help paths, command-line flags and edit keys. The navigation tests fill
 * a fresh flow through walk(), then call Next or Back and compare both the answer and the
 * remaining history, since a right answer with a wrong history would only show up one step later.
 * Where one function has many cases, a local table lists input and expected result, and a loop
 * runs them. Each test builds its own objects, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "usbwizard/window/app_arguments.h"
#include "usbwizard/window/dialogs.h"
#include "usbwizard/window/edit_shortcuts.h"
#include "usbwizard/window/screen_flow.h"
#include "usbwizard/window/screen_table.h"

namespace vt {
namespace {

using Codes = std::vector<std::string>;

// Fields a row doesn't name keep their defaults, so each row shows just the facts that decide it.
// From TAVO301, securityClass 1 goes to TAVO401 with networkEncryption 1 but to TAVO302 with 2.
// Class 3 reaches TAVO303 only with enterpriseSupport; class 2 goes to TAVO302 even with it.
TEST(TAVOScreenFlow, NextCodeForEveryTransition) {
  struct Case {
    const char* from;
    TAVOFlowFacts facts;
    const char* to;
  };
  // The rows contain a loop, TAVO301 to TAVO401 to TAVO403 and back to TAVO301, so a history may
  // hold the network list more than once. The Back cases further down depend on that.
  const Case cases[] = {
      {"TAVO101", {}, "TAVO301"},
      {"TAVO301", {.securityClass = 1, .networkEncryption = 1}, "TAVO401"},
      {"TAVO301", {.securityClass = 1, .networkEncryption = 2}, "TAVO302"},
      {"TAVO301", {.securityClass = 3, .enterpriseSupport = true}, "TAVO303"},
      {"TAVO301", {.securityClass = 3, .enterpriseSupport = false}, "TAVO302"},
      {"TAVO301", {.securityClass = 2, .enterpriseSupport = true}, "TAVO302"},
      {"TAVO306", {}, "TAVO303"},
      {"TAVO302", {}, "TAVO401"},
      {"TAVO303", {.authentication = 7}, "TAVO305"},
      {"TAVO303", {.authentication = 1}, "TAVO401"},
      {"TAVO303", {.authentication = 2}, "TAVO401"},
      {"TAVO303", {.authentication = 3}, "TAVO401"},
      {"TAVO303", {.authentication = 13}, "TAVO304"},
      {"TAVO303", {.authentication = 17}, "TAVO304"},
      {"TAVO304", {}, "TAVO305"},
      {"TAVO305", {}, "TAVO401"},
      {"TAVO401", {}, "TAVO403"},
      {"TAVO402", {}, "TAVO401"},
      {"TAVO202", {.useComputerSettings = true}, "TAVO403"},
      {"TAVO202", {.useComputerSettings = false}, "TAVO301"},
      {"TAVO403", {}, "TAVO301"},
  };
  // Comparing whole optionals makes a missing successor fail the row instead of being
  // dereferenced. The message gives only the starting code, which several rows share.
  for (const Case& c : cases) {
    EXPECT_EQ(TAVONextWinCode(c.from, c.facts), std::optional<std::string_view>(c.to)) << c.from;
  }
  // An unknown code has no successor at all; it does not fall back to a default screen.
  EXPECT_FALSE(TAVONextWinCode("TAVO999", {}));
  EXPECT_EQ(TAVOScreenFlow::defaultWindowCode(true), "TAVO101");
  EXPECT_EQ(TAVOScreenFlow::defaultWindowCode(false), "TAVO301");
}

// Enters the screens in the given order without asking whether Next could lead from one to the
// other, so a test can set up histories such as TAVO401 followed by TAVO301. A repeated code gets
// an entry of its own.
TAVOScreenFlow walk(const Codes& codes) {
  TAVOScreenFlow flow;
  for (const std::string& c : codes) flow.decorateWindowWithWinCode(c);
  return flow;
}

// Before Next the history is TAVO301, TAVO302, TAVO401, TAVO402. Going on to TAVO401 must drop
// TAVO402 and keep a single TAVO401; otherwise Back from the confirmation would show the address
// screen or the same confirmation again instead of TAVO302.
TEST(TAVOScreenFlow, AddressScreenReturnLeavesOneConfirmation) {
  TAVOScreenFlow flow = walk({"TAVO301", "TAVO302", "TAVO401"});
  flow.decorateWindowWithWinCode("TAVO402");
  flow.decorateNextWindow(true, "TAVO401");
  EXPECT_EQ(flow.history(), (Codes{"TAVO301", "TAVO302", "TAVO401"}));
  EXPECT_EQ(flow.currentCode(), "TAVO401");
  TAVOScreenFlow::BackResult back = flow.decoratePreWindow();
  EXPECT_FALSE(back.exit);
  EXPECT_EQ(back.code, "TAVO302");
}

// With false as first argument the target code is ignored, and neither the current screen nor the
// history changes.
TEST(TAVOScreenFlow, NextStaysWhenTheScreenMayNotBeLeft) {
  TAVOScreenFlow flow = walk({"TAVO301", "TAVO302"});
  flow.decorateNextWindow(false, "TAVO401");
  EXPECT_EQ(flow.currentCode(), "TAVO302");
  EXPECT_EQ(flow.history().size(), 2u);
}

// What Back does on TAVO301 depends on the entry just before it: TAVO101 and TAVO306 are returned
// to, while TAVO202, TAVO401, TAVO403 or no entry end the wizard. An earlier TAVO101 does not
// help, as the fourth row shows.
TEST(TAVOScreenFlow, BackOnTheNetworkList) {
  struct Case {
    Codes history;
    bool exits;
    const char* shown;  // after Back when it does not exit
  };
  const Case cases[] = {
      {{"TAVO301"}, true, ""},
      {{"TAVO101", "TAVO301"}, false, "TAVO101"},
      {{"TAVO401", "TAVO301"}, true, ""},
      {{"TAVO101", "TAVO301", "TAVO202", "TAVO301"}, true, ""},
      {{"TAVO301", "TAVO401", "TAVO403", "TAVO301"}, true, ""},
      {{"TAVO101", "TAVO301", "TAVO306", "TAVO301"}, false, "TAVO306"},
  };
  for (const Case& c : cases) {
    TAVOScreenFlow flow = walk(c.history);
    TAVOScreenFlow::BackResult back = flow.decoratePreWindow();
    if (c.exits) {
      // Has to be an ASSERT, because the next line dereferences the exit reason.
      ASSERT_TRUE(back.exit) << c.history.size();
      EXPECT_EQ(TAVOExitStatusFor(*back.exit), 3);
      // Leaving the wizard must not shorten the history.
      EXPECT_EQ(flow.history(), c.history);
    } else {
      EXPECT_FALSE(back.exit) << c.history.size();
      EXPECT_EQ(back.code, c.shown);
      // Back both reports the screen and moves the flow to it, so the two have to agree.
      EXPECT_EQ(flow.currentCode(), c.shown);
    }
  }
}

// The counterpart of the lone TAVO301 above: with nothing to go back to, any exit is reserved for
// the list, and TAVO101 is simply shown again.
TEST(TAVOScreenFlow, BackOnTheFirstScreenThatIsNotTheListStays) {
  TAVOScreenFlow flow = walk({"TAVO101"});
  TAVOScreenFlow::BackResult back = flow.decoratePreWindow();
  EXPECT_FALSE(back.exit);
  EXPECT_EQ(back.code, "TAVO101");
  EXPECT_EQ(flow.history(), (Codes{"TAVO101"}));
}

// Four reasons share status 0, so a caller can tell only acceptance (1), cancelling (2) and Back
// from the list (3) apart.
TEST(TAVOExitStatus, EveryReason) {
  EXPECT_EQ(TAVOExitStatusFor(TAVOExitReason::AlreadyRunning), 0);
  EXPECT_EQ(TAVOExitStatusFor(TAVOExitReason::MissingModel), 0);
  EXPECT_EQ(TAVOExitStatusFor(TAVOExitReason::NoWirelessOption), 0);
  EXPECT_EQ(TAVOExitStatusFor(TAVOExitReason::WindowClosed), 0);
  EXPECT_EQ(TAVOExitStatusFor(TAVOExitReason::SettingAccepted), 1);
  EXPECT_EQ(TAVOExitStatusFor(TAVOExitReason::CancelledByUser), 2);
  EXPECT_EQ(TAVOExitStatusFor(TAVOExitReason::BackFromNetworkList), 3);
}

// Button order counts as well as content, since outcomes are checked by index. The size is
// asserted first so that a missing button stops the test before it is indexed.
TEST(TAVODialogs, ButtonsAndTheirOutcomes) {
  TAVODialogContent cancel = TAVODialogContentFor(TAVODialog::Cancel9901);
  ASSERT_EQ(cancel.buttons.size(), 2u);
  EXPECT_EQ(cancel.buttons[0].titleKey, "WS99010090");
  EXPECT_EQ(cancel.buttons[0].outcome, TAVODialogOutcome::BackToWizard);
  EXPECT_EQ(cancel.buttons[1].titleKey, "WS99010030");
  EXPECT_EQ(cancel.buttons[1].outcome, TAVODialogOutcome::ExitCancelled);

  TAVODialogContent open = TAVODialogContentFor(TAVODialog::Unencrypted9902);
  EXPECT_EQ(open.labelKey, "WS05060040");
  ASSERT_EQ(open.buttons.size(), 2u);
  EXPECT_EQ(open.buttons[0].outcome, TAVODialogOutcome::Proceed);
  EXPECT_EQ(open.buttons[1].outcome, TAVODialogOutcome::Abort);

  // The progress dialog offers no button, and its first text depends on the screen passed as third
  // argument.
  EXPECT_TRUE(TAVODialogContentFor(TAVODialog::Progress9905, 0, "TAVO301").buttons.empty());
  EXPECT_EQ(TAVODialogContentFor(TAVODialog::Progress9905, 0, "TAVO301").text[0].key, "WS05030010");
  EXPECT_EQ(TAVODialogContentFor(TAVODialog::Progress9905, 0, "TAVO202").text[0].key, "WS08010010");
  EXPECT_EQ(TAVODialogContentFor(TAVODialog::USBError9903).text[0].literal, "\n\n\n");
}

// Codes 0 and 1 fill every field, code 2 has a title and one text part but no subtitle, and code
// 3, which has no texts, yields empty content.
TEST(TAVODialogs, InvalidKeyTextsByCode) {
  struct Case {
    int code;
    const char* title;
    const char* subtitle;
    std::size_t parts;
  };
  const Case cases[] = {{0, "WS98050010", "WS98050020", 4},
                        {1, "WS98060010", "WS98060020", 4},
                        {2, "WS98100010", "", 1},
                        {3, "", "", 0}};
  for (const Case& c : cases) {
    TAVODialogContent d = TAVODialogContentFor(TAVODialog::InvalidKey9904, c.code);
    EXPECT_EQ(d.titleKey, c.title) << c.code;
    EXPECT_EQ(d.subtitleKey, c.subtitle) << c.code;
    EXPECT_EQ(d.text.size(), c.parts) << c.code;
  }
}

// The dialog is centred on the wizard, then x is limited to 0 through screen width less dialog
// width. Row one: 100 + (600 - 200) / 2 = 300. Row two gives -200, raised to 0; row three gives
// 900, lowered to 1000 - 200 = 800. The y value is not limited: -100 + (200 - 100) / 2 = -50
// stays.
TEST(TAVODialogs, PlacementStaysOnTheScreenHorizontally) {
  struct Case {
    TAVORect wizard;
    double expectX, expectY;
  };
  // Dialog 200 x 100 on a screen 1000 wide.
  const Case cases[] = {{{100, 50, 600, 400}, 300, 200},
                        {{-300, 50, 400, 400}, 0, 200},
                        {{800, -100, 400, 200}, 800, -50}};
  for (const Case& c : cases) {
    TAVOPoint p = TAVOPopupOrigin(c.wizard, 200, 100, 1000);
    EXPECT_DOUBLE_EQ(p.x, c.expectX);
    EXPECT_DOUBLE_EQ(p.y, c.expectY);
  }
}

// The count is fixed here, so adding or removing a screen means changing this test too.
TEST(TAVOScreenTable, ScreensAndHelpFolders) {
  ASSERT_EQ(std::size(kTAVOScreens), 11u);
  std::optional<TAVOScreenInfo> name = TAVOScreenInfoForCode("TAVO306");
  ASSERT_TRUE(name);
  EXPECT_FALSE(name->needHelpButton);
  EXPECT_EQ(name->helpFile, "/help_network_name.html");
  EXPECT_FALSE(TAVOScreenInfoForCode("TAVO101")->needBackButton);
  EXPECT_FALSE(TAVOScreenInfoForCode("TAVO999"));

  // Plain "pt" and "pt_PT" lead to different folders, so the region must be looked at before the
  // language alone.
  EXPECT_EQ(TAVOHelpLanguageFolder("pt"), "ptb");
  EXPECT_EQ(TAVOHelpLanguageFolder("pt_PT"), "por");
  EXPECT_EQ(TAVOHelpLanguageFolder("zh_Hant"), "cht");
  EXPECT_EQ(TAVOHelpLanguageFolder("en"), "eng");
  EXPECT_EQ(TAVOHelpLanguageFolder("pl"), "en");
}

// Folder and file name are both checked: parent steps in either one give an empty path, which
// callers have to treat as no page.
TEST(TAVOScreenTable, AHelpPageStaysInsideTheResources) {
  EXPECT_EQ(TAVOHelpFilePath("/m/TAVO/Resources", "eng", "/help_ssid.html"),
            "/m/TAVO/Resources/HelpFile.bundle/Resources/eng/help_ssid.html");
  EXPECT_EQ(TAVOHelpFilePath("/m/TAVO/Resources", "eng", "/../../../../../Info.plist"), "");
  EXPECT_EQ(TAVOHelpFilePath("/m/TAVO/Resources", "../../../..", "/etc/passwd"), "");
}

// "-title" must match whole, so "-titles" does not count. "-model" matches as a prefix, the rest
// is the name, and the first match wins. For "-x" and "-y" one character after the flag is skipped
// whatever it is, so "=120" and ":12.5" both parse.
TEST(TAVOAppArguments, MatchingOfEachFlag) {
  TAVOAppArguments a(
      {"/m/TAVO", "-titles", "-modelVantrel ZX-350", "-modelOther", "-x=120", "-y100"});
  EXPECT_FALSE(a.welcomeWindow());
  EXPECT_EQ(a.targetModelName(), "Vantrel ZX-350");
  EXPECT_EQ(a.originX(), 120.0);
  EXPECT_EQ(a.originY(), 0.0);  // "100" with its first character skipped

  TAVOAppArguments b({"/m/TAVO", "-title", "-model", "-x:12.5", "-y"});
  EXPECT_TRUE(b.welcomeWindow());
  EXPECT_EQ(b.targetModelName(), "");
  EXPECT_EQ(b.originX(), 12.5);
  EXPECT_EQ(b.originY(), 0.0);

  TAVOAppArguments none({"/m/TAVO", "model", "x=3"});
  // A missing flag differs from an empty value: "-model" alone gives "", no flag gives nothing.
  // Without an origin the window is centred, (1000 - 600) / 2 = 200.
  EXPECT_FALSE(none.targetModelName());  // the "Model Parameter ERROR" alert
  EXPECT_FALSE(none.originX());
  EXPECT_DOUBLE_EQ(TAVOWindowOrigin(none.originX(), 1000, 600), 200);
  EXPECT_DOUBLE_EQ(TAVOWindowOrigin(a.originX(), 1000, 600), 120);
}

// The search starts at element 0, so a match there beats later arguments.
TEST(TAVOAppArguments, TheExecutablePathTakesPartInTheSearch) {
  TAVOAppArguments a({"-modelFromPath", "-modelSecond"});
  EXPECT_EQ(a.targetModelName(), "FromPath");
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Control must be held without Shift or Alt, while an unrelated bit such as 0x100 is masked out.
// The 'C' row shows that upper case works too.
TEST(TAVOEditShortcuts, OnlyControlAloneEdits) {
  struct Case {
    char key;
    std::uint32_t modifiers;
    TAVOEditAction action;
  };
  const Case cases[] = {
      {'x', kTAVOControl, TAVOEditAction::Cut},
      {'C', kTAVOControl, TAVOEditAction::Copy},
      {'v', kTAVOControl, TAVOEditAction::Paste},
      {'a', kTAVOControl | 0x100, TAVOEditAction::SelectAll},  // other bits ignored
      {'v', kTAVOControl | kTAVOShift, TAVOEditAction::None},
      {'v', kTAVOControl | kTAVOAlt, TAVOEditAction::None},
      {'v', kTAVOMeta, TAVOEditAction::None},
      {'v', 0, TAVOEditAction::None},
      {'z', kTAVOControl, TAVOEditAction::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TAVOEditActionForKey(c.key, c.modifiers), c.action) << c.key << c.modifiers;
  }
}

}  // namespace
}  // namespace vt
