#pragma once
// The formatter of key fields: a key is 1 to 15 characters with codes 30 to 127, "<" and ">"
// excepted, typed one character at a time. Positions and lengths count UTF-16 units, as the
// text fields do.

#include <cstddef>
#include <optional>
#include <string>

namespace vt {

class ScanToKeyTextFieldFormatt {
 public:
  // The edit filter: accepts deletions and replacements of a selection (posting
  // "notificationNextButtonDisable" when the field becomes empty) and single typed characters
  // that keep the key valid (posting "notificationNextButtonEnable" for the first one).
  static bool isPartialStringValid(const std::u16string& partialString,
                                   std::size_t proposedSelectedLocation,
                                   const std::u16string& originalString,
                                   std::size_t originalSelectedLocation,
                                   std::size_t originalSelectedLength);
  static std::optional<std::u16string> stringForObjectValue(
      const std::optional<std::u16string>& value) {
    return value;
  }
  // The object value is a copy of the text; always accepted.
  static bool getObjectValue(std::u16string& objectValue, const std::u16string& string) {
    objectValue = string;
    return true;
  }
  static bool checkScanKeyIsLength(const std::u16string& key) {
    return !key.empty() && key.size() <= 15;
  }
  static bool checkScanKeyIsCharacter(const std::u16string& inserted);
  static bool isCharactor(signed char c) {
    return c >= 30 && c != '<' && c != '>';
  }  // 127 is the largest signed char
};

}  // namespace vt
