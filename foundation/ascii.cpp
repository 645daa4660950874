/*
 * Folds case by byte ranges, so the bytes of multi-byte UTF-8 characters are compared exactly.
 */
#include "foundation/ascii.h"

namespace vt {
char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLowercase(std::string text) {
  for (char& c : text) c = asciiLower(c);
  return text;
}

bool asciiEqualIgnoringCase(std::string_view a, std::string_view b) {
  // Equal sizes let the loop index both texts with one counter.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace vt
