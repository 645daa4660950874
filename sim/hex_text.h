#pragma once
// Bytes as the simulator shows them where they are not plain text: two lowercase hexadecimal
// digits a byte, joined by "-".

#include <string>
#include <string_view>

namespace vt::sim {

std::string hexText(std::string_view bytes);

}  // namespace vt::sim
