#pragma once
// UTF-8 and the characters an XML document may hold as they are.

#include <string>
#include <string_view>

namespace vt {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUTF8(std::string_view bytes);
// Whether bytes may stand in an XML document as they are and read back unchanged: UTF-8 of
// characters XML 1.0 allows, and no CR (a parser reads it as LF).
bool isXmlText(std::string_view bytes);
// The bytes themselves when they are XML text; otherwise their printable ASCII, tabs and line
// feeds, with U+FFFD for every other byte.
std::string xmlCharactersOnly(std::string_view bytes);

}  // namespace vt
