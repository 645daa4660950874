/*
 * Runs tables of edits through the key field's filter, one table of accepted edits and one of
 * refused ones. For each edit, check() compares both the answer and the exact list of Next button
 * notifications posted meanwhile. The fixture collects those through the shared notification
 * center.
 */
#include "assistant/screens/scan_to_key_text_field_formatt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assistant/screens/notifications.h"
#include "foundation/notification_center.h"

namespace vt {
namespace {

// One edit of a key field: the text and caret after it, the text and selection before it.
struct Edit {
  const char* what;
  std::u16string proposed;
  // Carets and locations count from 0, so 1 stands behind the first character.
  std::size_t proposedCaret;
  std::u16string original;
  std::size_t originalLocation;
  // Above 0 the filter takes its selection path, which skips the length and character checks.
  std::size_t originalLength;
  bool accepted;
  // The notification names in posting order; an empty list demands that nothing is posted.
  std::vector<std::string> posted;
};

class KeyFieldFormatter : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {kNotificationNextButtonEnable, kNotificationNextButtonDisable}) {
      NotificationCenter::defaultCenter().addObserver(
          this, name, [this](const Notification& n) { posted.push_back(n.name); });
    }
  }
  // The observers capture this fixture, so they must leave the shared center before it is
  // destroyed.
  void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }
  void check(const Edit& e) {
    // Drops what the previous edit posted, since one test runs many edits through the same
    // fixture.
    posted.clear();
    EXPECT_EQ(ScanToKeyTextFieldFormatt::isPartialStringValid(
                  e.proposed, e.proposedCaret, e.original, e.originalLocation, e.originalLength),
              e.accepted)
        << e.what;
    EXPECT_EQ(posted, e.posted) << e.what;
  }
  std::vector<std::string> posted;
};

TEST_F(KeyFieldFormatter, AcceptsSingleTypedKeyCharactersAndSelectionEdits) {
  const std::u16string fifteen = u"ABCDEFGHIJKLMNO";
  // In "typing in the middle" the caret goes from 1 to 2, so the inserted text is the one unit at
  // index 1, the X of "AXB". It posts nothing, because only a caret that ends at 1 enables Next.
  const Edit edits[] = {
      {"typing into an empty field enables Next",
       u"A",
       1,
       u"",
       0,
       0,
       true,
       {kNotificationNextButtonEnable}},
      {"a second character posts nothing", u"AB", 2, u"A", 1, 0, true, {}},
      {"the caret at 1 after typing before the text enables Next",
       u"XAB",
       1,
       u"AB",
       0,
       0,
       true,
       {kNotificationNextButtonEnable}},
      {"typing in the middle", u"AXB", 2, u"AB", 1, 0, true, {}},
      {"the 15th character", fifteen, 15, fifteen.substr(0, 14), 14, 0, true, {}},
      {"the lowest code, 30", u"A\x1e", 2, u"A", 1, 0, true, {}},
      {"the highest code, 127", u"A\x7f", 2, u"A", 1, 0, true, {}},
      {"deleting the whole selection disables Next",
       u"",
       0,
       u"ABC",
       0,
       3,
       true,
       {kNotificationNextButtonDisable}},
      {"replacing a selection, even with a refused character", u"A<C", 2, u"ABC", 1, 1, true, {}},
      {"deleting part of a selection", u"A", 1, u"ABC", 1, 2, true, {}},
  };
  for (const Edit& e : edits) check(e);
}

TEST_F(KeyFieldFormatter, RefusesOtherEditsAndPostsNothing) {
  const std::u16string fifteen = u"ABCDEFGHIJKLMNO";
  // The rows stop at different checks. The backspace moves the caret from 3 to 2, and 2 - 3 wraps
  // to the largest size_t, far above the one step allowed. The unmoved caret passes that check
  // with 0 but then has an empty insertion. The 16th character is a single step and fails on the
  // length.
  const Edit edits[] = {
      {"\"<\"", u"<", 1, u"", 0, 0, false, {}},
      {"\">\" after a key character", u"A>", 2, u"A", 1, 0, false, {}},
      {"a 16th character", fifteen + u"P", 16, fifteen, 15, 0, false, {}},
      {"a character outside ASCII", u"\u00e9", 1, u"", 0, 0, false, {}},
      {"a code below 30", u"\x1d", 1, u"", 0, 0, false, {}},
      {"pasting two characters", u"AB", 2, u"", 0, 0, false, {}},
      {"pasting two characters after a key", u"XAB", 3, u"X", 1, 0, false, {}},
      {"a backspace without a selection moves the caret back", u"AB", 2, u"ABC", 3, 0, false, {}},
      {"a caret that did not move inserts nothing", u"AB", 1, u"AB", 1, 0, false, {}},
  };
  for (const Edit& e : edits) check(e);
}

}  // namespace
}  // namespace vt
