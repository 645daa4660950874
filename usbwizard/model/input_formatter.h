#pragma once
// TAVOInputFormatter: what the user may type into one of the wizard's text fields. The field
// asks it about every change before the change is shown.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/value.h"

namespace vt {

class TAVOInputFormatter {
 public:
  static constexpr std::int64_t kASCIIOnly = 1;  // single bytes below 128, length in characters
  static constexpr std::int64_t kAnyText = 2;    // length in characters and in UTF-8 bytes

  // Any other type accepts nothing.
  TAVOInputFormatter(std::int64_t maxLength, std::int64_t formatterType)
      : maxLength_(maxLength), formatterType_(formatterType) {}

  std::int64_t maxLength() const { return maxLength_; }
  std::int64_t formatterType() const { return formatterType_; }

  // The object itself when it is text, else none.
  static std::optional<std::string> stringForObjectValue(const Value* object);
  // The text itself as the object value; always succeeds.
  static Value getObjectValue(std::string_view string) { return Value(string); }

  // Whether the field may change from oldText to newText. Selection starts count characters;
  // the inserted text runs from the old selection's start to the new one's.
  bool isPartialStringValid(std::string_view newText, std::size_t proposedSelectionStart,
                            std::string_view originalText,
                            std::size_t originalSelectionStart) const;

 private:
  std::int64_t maxLength_;
  std::int64_t formatterType_;
};

}  // namespace vt
