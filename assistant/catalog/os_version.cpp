/*
 * Splits the platform's version text and reads single components as integers, so callers can ask
 * for a position without checking how many there are.
 */
#include "assistant/catalog/os_version.h"

#include <charconv>

#include "platform/system.h"

namespace vt {

std::vector<std::string> runningOSVersionComponents() {
  std::string text = platform::system().osVersion();
  if (text.empty()) return {};
  std::vector<std::string> components;
  std::size_t start = 0;
  // Empty pieces are kept: "10..7" gives "10", "" and "7".
  for (std::size_t dot; (dot = text.find('.', start)) != std::string::npos; start = dot + 1) {
    components.push_back(text.substr(start, dot - start));
  }
  components.push_back(text.substr(start));
  return components;
}

int versionNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // from_chars takes a minus sign but no plus sign, so that is skipped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  // Without digits, or when the number does not fit an int, from_chars leaves value at 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int versionComponent(const std::vector<std::string>& components, std::size_t index) {
  return index < components.size() ? versionNumber(components[index]) : 0;
}

}  // namespace vt
