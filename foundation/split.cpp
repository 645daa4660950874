/*
 * Cuts a text at each separator, searching onward from the end of the last match.
 */
#include "foundation/split.h"

namespace vt {

std::vector<std::string_view> splitText(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    // An empty separator would match at start without ever advancing, so the whole text becomes
    // one piece.
    std::size_t end = separator.empty() ? std::string_view::npos : text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
}

}  // namespace vt
