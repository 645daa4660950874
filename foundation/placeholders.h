#pragma once
// Texts with "%@" placeholders, as the string tables and settings write them.

#include <cstddef>
#include <string>
#include <vector>

namespace vt {

// The placeholders filled in order; those beyond the arguments stay, arguments beyond the
// placeholders are dropped. An argument's own "%@" is never filled.
std::string fillPlaceholders(std::string format, const std::vector<std::string>& arguments);
std::size_t countPlaceholders(const std::string& format);

}  // namespace vt
