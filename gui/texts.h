#pragma once
// The running program's user-visible texts: the string table of its bundle in the user's
// preferred language (English when there is none), read once per bundle.

#include <string>
#include <string_view>

namespace vt::gui {

// The text for key; else the fallback; else the key.
std::string localizedString(std::string_view key, std::string_view fallback = {});

}  // namespace vt::gui
