#pragma once
// UTF-16 code units of USB string descriptors as UTF-8.

#include <string>
#include <string_view>

namespace vt {

// One code unit as UTF-8 on its own (a surrogate gives its own three bytes).
void appendUTF8Unit(std::string& text, char16_t unit);
// Code units as UTF-8 text: surrogate pairs joined, lone surrogates as U+FFFD.
std::string utf8FromUTF16(std::u16string_view units);

}  // namespace vt
