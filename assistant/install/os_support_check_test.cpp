/*
 * Checks OSSupportCheck against a fake system whose version string each case sets, with ranges
 * given as numbers, as texts, incomplete or of the wrong type. The range table calls the two
 * single checks as well as installationCheck, because only the latter leaves out a side whose
 * Major is 0. The remaining tests cover the version components, the alert texts with their
 * placeholders, and the minimum as text. The check is handed no reference to the fake, so the fake
 * must be alive while a check runs.
 */
#include "assistant/install/os_support_check.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_system.h"

namespace vt {
namespace {

// Takes Values rather than ints so that a case can put a number, a numeric text or "x" under the
// same key.
Dict range(Value major, Value minor, Value bugFix) {
  return Dict{
      {"Major", std::move(major)}, {"Minor", std::move(minor)}, {"BugFix", std::move(bugFix)}};
}

// Goes through VTInstallerInfo and its "SystemMin" and "SystemMax" keys, so the tests also cover
// how the ranges get from the info into the check.
OSSupportCheck checkFor(const Dict& min, const Dict& max) {
  return OSSupportCheck(VTInstallerInfo(Dict{{"SystemMin", min}, {"SystemMax", max}}));
}

TEST(OSSupportCheck, RunningVersionAgainstTheRange) {
  platform::FakeSystem system;
  // As a maximum, this makes the single check answer 2 for the versions below, since their first
  // number is above 0, while installationCheck skips it. Rows with it as the maximum therefore
  // expect 2 in maxCheck but not at the start.
  const Dict none = range(0, 0, 0);
  // The three last fields are result codes: 0 supported, 1 below the minimum, 2 above the maximum.
  // For 10.10.5 with a minimum of 10.11.0 and no maximum, the single maximum check gives 2 on 10 >
  // 0, the minimum check gives 1 on 10 < 11, and the start gives 1 because the maximum is skipped.
  struct Case {
    const char* version;
    Dict min;
    Dict max;
    int maxCheck;
    int minCheck;
    int start;
  } cases[] = {
      {"10.15.7", none, range(10, 15, "x"), 0, 0, 0},
      {"10.16", none, range(10, 15, "X"), 2, 0, 2},
      {"11.0", none, range(10, 15, "x"), 2, 0, 2},
      {"10.14.5", none, range(10, 14, 6), 0, 0, 0},
      {"10.14.6", none, range(10, 14, 6), 2, 0, 2},
      {"10.14.6", none, range("10", "14", "6"), 2, 0, 2},
      {"9.99", none, range(10, 14, 6), 0, 0, 0},
      {"10.10.5", range(10, 11, 0), none, 2, 1, 1},
      {"10.11", range(10, 11, 0), none, 2, 0, 0},
      {"10.11.0", range("10", "11", "0"), none, 2, 0, 0},
      {"10.12", range(10, 11, 3), none, 2, 0, 0},
      {"10.11.2", range(10, 11, 3), none, 2, 1, 1},
      {"11.2", range(10, 0, 0), range(11, 2, 1), 0, 0, 0},  // the third number of 11.2 is 0
      {"11.2", range(10, 0, 0), range(11, 2, 0), 2, 0, 2},
      {"12", range(11, 0, 0), range(13, 0, "x"), 0, 0, 0},
      {"14", range(11, 0, 0), range(13, 0, "x"), 2, 0, 2},
      {"3.1", none, none, 2, 0, 0},
      {"99.9.9", range(0, 5, 0), range(0, 5, 0), 2, 0, 0},  // a Major of 0 is not compared
      {"10.5", range(10, 11, 0), range(10, 15, "x"), 0, 1, 1},
      {"", range(10, 11, 0), range(10, 15, "x"), 0, 0, 0},  // the version cannot be read
  };
  for (const auto& c : cases) {
    // The version goes to the fake system and not to the check, which reads it again on each call.
    system.version = c.version;
    OSSupportCheck check = checkFor(c.min, c.max);
    EXPECT_EQ(check.supportedOSMaxCheck(), c.maxCheck) << c.version;
    EXPECT_EQ(check.supportedOSMinCheck(), c.minCheck) << c.version;
    EXPECT_EQ(check.installationCheck(), c.start) << c.version;
  }
}

TEST(OSSupportCheck, MissingOrUnreadableRangeEntries) {
  platform::FakeSystem system;
  system.version = "12.1";
  EXPECT_EQ(checkFor(Dict{}, Dict{}).installationCheck(), 0);
  // The text "13" counts as a number, and 12 < 13 refuses before the missing Minor and BugFix
  // matter.
  EXPECT_EQ(checkFor(Dict{{"Major", "13"}}, Dict{}).installationCheck(), 1);
  // 12 and 1 are equal on both sides, so the third number decides: 0 >= 0 refuses 12.1.
  EXPECT_EQ(checkFor(Dict{}, Dict{{"Major", 12}, {"Minor", 1}}).installationCheck(),
            2);  // BugFix reads as 0
  // An array and a word both read as 0, so neither side is compared and a malformed range refuses
  // nothing.
  EXPECT_EQ(checkFor(Dict{{"Major", Array{12}}}, Dict{{"Major", "twelve"}}).installationCheck(), 0);
}

TEST(OSSupportCheck, SystemVersionComponents) {
  platform::FakeSystem system;
  struct Case {
    const char* text;
    std::vector<std::string> components;
  } cases[] = {{"10.15.7", {"10", "15", "7"}}, {"12", {"12"}}, {"22.04", {"22", "04"}}, {"", {}}};
  // Empty ranges are enough, as getSystemVersion does not use them. The components stay text:
  // "22.04" keeps the zero of "04".
  OSSupportCheck check = checkFor(Dict{}, Dict{});
  for (const auto& c : cases) {
    system.version = c.text;
    EXPECT_EQ(check.getSystemVersion(), c.components) << c.text;
  }
}

TEST(OSSupportCheck, AlertTexts) {
  platform::FakeSystem system;
  const std::string os = "This OS version is not supported.\nSoftware cannot be installed.";
  const std::string osmax =
      "This software does not contain drivers for your computer operating system.\n"
      "Please visit the Supportix for the latest update information.";
  const std::string osminStart =
      "Please check the system requirements for your model and install on proper OS version.\n"
      "Please retry it after updating your system to Mac OS X ";
  // An empty table, so each lookup falls back to the default text in the code.
  const StringTable english;
  // min matters only for type 1, the one text that names a version. A text with three marks or
  // with %d must come back unfilled, and types 0 and 3 must give no alert.
  struct Case {
    Dict min;
    int type;
    StringTable texts;
    std::optional<SystemNotSpecifiedAlert> expected;
  } cases[] = {
      {range(10, 9, 0), 1, english,
       SystemNotSpecifiedAlert{os, osminStart + "10.9 or greater.", "Close"}},
      {range(11, 0, 0), 1, english,
       SystemNotSpecifiedAlert{os, osminStart + "11.0 or greater.", "Close"}},
      {range(10, 11, 4), 1, english,
       SystemNotSpecifiedAlert{os, osminStart + "10.11.4 or greater.", "Close"}},
      {range(10, 10, 10), 1, english,
       SystemNotSpecifiedAlert{os, osminStart + "10.10.10 or greater.", "Close"}},
      {range(10, 9, 0), 1,
       StringTable(Dict{{"INST_TXT_ALERT_OSMIN", "%@ or %@, 100% sure"}, {"BTN_CLOSE", "Zu"}}),
       SystemNotSpecifiedAlert{os, "10.9 or 10.9, 100% sure", "Zu"}},
      {range(10, 9, 0), 1, StringTable(Dict{{"INST_TXT_ALERT_OSMIN", "%@ %@ %@"}}),
       SystemNotSpecifiedAlert{os, "%@ %@ %@", "Close"}},
      {range(10, 9, 0), 1, StringTable(Dict{{"INST_TXT_ALERT_OSMIN", "No version %d"}}),
       SystemNotSpecifiedAlert{os, "No version %d", "Close"}},
      {range(10, 9, 0), 2, english, SystemNotSpecifiedAlert{os, osmax, "Close"}},
      {range(10, 9, 0), 2,
       StringTable(Dict{{"INST_TXT_ALERT_OS", "Not here"}, {"INST_TXT_ALERT_OSMAX", "Too new"}}),
       SystemNotSpecifiedAlert{"Not here", "Too new", "Close"}},
      {range(10, 9, 0), 0, english, std::nullopt},
      {range(10, 9, 0), 3, english, std::nullopt},
  };
  for (const auto& c : cases) {
    OSSupportCheck check = checkFor(c.min, Dict{});
    EXPECT_EQ(check.systemNotSpecifiedAlert(c.type, c.texts), c.expected)
        << c.type << " " << check.supportSystemMinString();
  }
}

// The trailing zero stays here; only the alert shortens it. Missing entries show as 0.
TEST(OSSupportCheck, MinimumAsText) {
  EXPECT_EQ(checkFor(range(10, "11", 0), Dict{}).supportSystemMinString(), "10.11.0");
  EXPECT_EQ(checkFor(Dict{}, Dict{}).supportSystemMinString(), "0.0.0");
  EXPECT_EQ(OSSupportCheck(VTInstallerInfo(Dict{})).supportSystemMinString(), "0.0.0");
}

}  // namespace
}  // namespace vt
