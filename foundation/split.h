#pragma once
// Splitting text at a separator, empty pieces included ("a,,b" at "," gives "a", "", "b"; an
// empty text gives one empty piece). The pieces view the text.

#include <string_view>
#include <vector>

namespace vt {

std::vector<std::string_view> splitText(std::string_view text, std::string_view separator);

}  // namespace vt
