/*
 * Goes through the user's languages in the outer loop and the candidates in the inner one, so the
 * user's order outranks the candidates' order.
 */
#include "foundation/preferred_localization.h"

#include <algorithm>

namespace vt {
namespace {

// The character after the prefix decides: for "ja", "ja_JP" has '_' at index 2 and matches, while
// "jav" has 'v' there and does not.
bool matches(const std::string& candidate, const std::string& language) {
  if (language.empty() || candidate.rfind(language, 0) != 0) return false;
  return candidate.size() == language.size() || candidate[language.size()] == '_' ||
         candidate[language.size()] == '-';
}

}  // namespace

std::optional<std::string> preferredLocalization(const std::vector<std::string>& candidates,
                                                 const std::vector<std::string>& userLanguages) {
  if (candidates.empty()) return std::nullopt;
  for (const std::string& language : userLanguages) {
    for (const std::string& candidate : candidates) {
      if (matches(candidate, language)) return candidate;
    }
  }
  if (std::find(candidates.begin(), candidates.end(), "en") != candidates.end()) return "en";
  return candidates.front();
}

}  // namespace vt
