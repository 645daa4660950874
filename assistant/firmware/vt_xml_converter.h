#pragma once
// VTXMLConverter: dictionaries to the request document the firmware server reads, and the
// server's response document back to dictionaries.
//
// Request: a dictionary becomes an element whose children are its entries; an array becomes one
// element of the same tag per item (an empty one nothing); a text becomes an element with that
// text; any other value an element with its text form.
// Response: an element with child elements becomes a dictionary from child name to value (a name
// that occurs several times maps to the array of their values, in document order); an element
// without child elements becomes its text. A document whose elements nest deeper than
// kMaxDepth is malformed; the conversion takes time in proportion to the document's size.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "foundation/value.h"

namespace vt {

class VTXMLConverter {
 public:
  static constexpr std::size_t kMaxDepth = 64;

  // The XML document (version "1.0", encoding "UTF-8", with declaration, no indentation) whose
  // root element rootName holds the entries of the dictionary; none when it cannot be made.
  static std::optional<std::string> copyXMLWithPropertyList(const Dict& propertyList,
                                                            const std::string& rootName);
  static void convert(const Value& value, const std::string& tag, pugi::xml_node parent);

  // The document of a file (a path or a "file://" address) as {"<root name>": ...}, or none
  // when it cannot be read or parsed.
  static std::optional<Dict> copyDictWithURLString(const std::string& urlString);
  // The same for the bytes of a document.
  static std::optional<Dict> copyDictWithData(std::string_view bytes);
  static Value copyNodeValue(const pugi::xml_node& node);
  // How deep elements nest below node (1 for an element that is a child of node, 0 for none).
  static std::size_t depthOf(const pugi::xml_node& node);
  // The child elements of node named path.
  static std::vector<pugi::xml_node> nodesOf(const pugi::xml_node& node, const std::string& path);
};

}  // namespace vt
