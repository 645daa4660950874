#pragma once
// Which of a bundle's localizations the user prefers.

#include <optional>
#include <string>
#include <vector>

namespace vt {

// The first candidate that matches one of the user's languages, taken in the user's order ("ja"
// matches "ja", "ja_JP" and "ja-JP"); when none matches, "en" if it is a candidate, else the
// first candidate. None only for an empty list.
std::optional<std::string> preferredLocalization(const std::vector<std::string>& candidates,
                                                 const std::vector<std::string>& userLanguages);

}  // namespace vt
