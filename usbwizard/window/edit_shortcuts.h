#pragma once
// The editing keys of the wizard's text fields: Ctrl with X, C, V or A, and no other modifier,
// cut, copy, paste or select all. The wizard has no Edit menu that would give them.

#include <cstdint>

namespace vt {

enum class TAVOEditAction { None, Cut, Copy, Paste, SelectAll };

// Modifier bits of a key press; any other bit (keypad and the like) is ignored.
inline constexpr std::uint32_t kTAVOShift = 0x1;
inline constexpr std::uint32_t kTAVOControl = 0x2;
inline constexpr std::uint32_t kTAVOAlt = 0x4;
inline constexpr std::uint32_t kTAVOMeta = 0x8;

// key: the letter pressed, upper or lower case. None hands the key to the field's own handling.
constexpr TAVOEditAction TAVOEditActionForKey(char key, std::uint32_t modifiers) {
  const std::uint32_t pressed = modifiers & (kTAVOShift | kTAVOControl | kTAVOAlt | kTAVOMeta);
  if (pressed != kTAVOControl) return TAVOEditAction::None;
  switch (key) {
    case 'x':
    case 'X':
      return TAVOEditAction::Cut;
    case 'c':
    case 'C':
      return TAVOEditAction::Copy;
    case 'v':
    case 'V':
      return TAVOEditAction::Paste;
    case 'a':
    case 'A':
      return TAVOEditAction::SelectAll;
    default:
      return TAVOEditAction::None;
  }
}

}  // namespace vt
