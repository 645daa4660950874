#pragma once
// Percent-encoding of the variable parts of device URIs.

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Leaves ASCII letters, digits and ! $ & ' ( ) * + , - . / : ; = ? @ _ as they are and writes
// every other byte of the UTF-8 text as %XX (upper-case digits); "~" becomes "%7E".
std::string VTURLPercentEncode(std::string_view text);

// The text with its %XX escapes removed; none when an escape is malformed or the result is not
// UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace vt
