/*
 * Decides whether a proposed edit may stand, first by its length and then by the formatter type.
 * Selections count characters while the text is UTF-8, so positions are converted to byte offsets
 * before the inserted part is examined.
 */
#include "usbwizard/model/input_formatter.h"

#include "usbwizard/model/user_settings.h"

namespace vt {
namespace {

// The byte offset of a character position (the end when the text is shorter).
std::size_t byteOffset(std::string_view text, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes do not start a character. In "aéb", position 2 is byte 3, since é takes
    // two bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen == characters) return i;
    ++seen;
  }
  return text.size();
}

}  // namespace

std::optional<std::string> TAVOInputFormatter::stringForObjectValue(const Value* object) {
  if (!object || !object->asText()) return std::nullopt;
  return *object->asText();
}

bool TAVOInputFormatter::isPartialStringValid(std::string_view newText,
                                              std::size_t proposedSelectionStart, std::string_view,
                                              std::size_t originalSelectionStart) const {
  if (static_cast<std::int64_t>(characterCount(newText)) > maxLength_) return false;
  // With a limit of 4, "ééé" passes as 3 characters but fails here as 6 bytes.
  if (formatterType_ == kAnyText) return static_cast<std::int64_t>(newText.size()) <= maxLength_;
  if (formatterType_ != kASCIIOnly) return false;
  if (proposedSelectionStart <= originalSelectionStart) return true;  // a deletion
  // Only the inserted part is tested, so non-ASCII text already in the field does not block
  // further typing.
  std::size_t from = byteOffset(newText, originalSelectionStart);
  std::size_t to = byteOffset(newText, proposedSelectionStart);
  for (char c : newText.substr(from, to - from)) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace vt
