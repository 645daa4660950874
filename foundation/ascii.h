#pragma once
// ASCII case: A-Z and a-z only, whatever the process locale; other bytes stay as they are.

#include <string>
#include <string_view>

namespace vt {

char asciiLower(char c);
std::string asciiLowercase(std::string text);
bool asciiEqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vt
