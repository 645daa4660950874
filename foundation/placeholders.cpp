/*
 * Fills and counts "%@" marks by scanning the text from left to right.
 */
#include "foundation/placeholders.h"

namespace vt {

std::string fillPlaceholders(std::string format, const std::vector<std::string>& arguments) {
  std::size_t from = 0;
  for (const std::string& argument : arguments) {
    std::size_t at = format.find("%@", from);
    if (at == std::string::npos) break;
    format.replace(at, 2, argument);
    // Continues behind the inserted text: with "%@" as argument, the search resumes at 2 and does
    // not find it again.
    from = at + argument.size();
  }
  return format;
}

std::size_t countPlaceholders(const std::string& format) {
  std::size_t count = 0;
  for (std::size_t at = format.find("%@"); at != std::string::npos; at = format.find("%@", at + 2))
    ++count;
  return count;
}

}  // namespace vt
