#pragma once
// A text the wizard shows, as string-table keys each followed directly by literal text.

#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct TAVOTextPart {
  std::string_view key;  // empty: only the literal
  std::string literal;   // separators, or values such as a network name
  bool operator==(const TAVOTextPart&) const = default;
};
using TAVOText = std::vector<TAVOTextPart>;

}  // namespace vt
