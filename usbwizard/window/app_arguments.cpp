/*
 * Searches the stored arguments in order; origin() builds on getAppArgumentParameter() and parses
 * what follows the flag.
 */
#include "usbwizard/window/app_arguments.h"

#include <charconv>

namespace vt {

bool TAVOAppArguments::checkAppArgument(std::string_view flag) const {
  for (const std::string& a : mArguments) {
    if (a == flag) return true;
  }
  return false;
}

std::optional<std::string> TAVOAppArguments::getAppArgumentParameter(std::string_view flag) const {
  for (const std::string& a : mArguments) {
    if (std::string_view(a).starts_with(flag)) return a.substr(flag.size());
  }
  return std::nullopt;
}

std::optional<double> TAVOAppArguments::origin(std::string_view flag) const {
  std::optional<std::string> rest = getAppArgumentParameter(flag);
  if (!rest) return std::nullopt;
  // Must return here, since the parse starts one character in: "-x=120" leaves "=120" and gives
  // 120.
  if (rest->empty()) return 0.0;
  double value = 0;
  std::from_chars(rest->data() + 1, rest->data() + rest->size(), value);
  return value;
}

}  // namespace vt
