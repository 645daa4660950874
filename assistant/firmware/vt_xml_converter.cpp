/*
 * Builds XML request text from dictionaries and turns XML bytes back into dictionaries, with a
 * pugixml document in between both ways. Writing goes from copyXMLWithPropertyList into convert,
 * which calls itself for nested values. Reading from a file or from bytes meets in
 * copyDictWithData, which parses, measures the nesting and only then builds values. That order
 * matters: copyNodeValue recurses once per level, whereas depthOf walks without recursion and so
 * can measure a document of great depth.
 */
#include "assistant/firmware/vt_xml_converter.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/utf8.h"
#include "platform/http.h"

namespace vt {
namespace {

// Reals use the stream's default of six significant digits, so 1.2345678 becomes 1.23457. Bytes
// become two lower-case hex digits each, and a value of any other kind gives the empty text.
std::string textForm(const Value& value) {
  if (const std::string* text = value.asText()) return *text;
  if (value.isBoolean()) return *value.asBoolean() ? "1" : "0";
  if (value.isInteger()) return std::to_string(*value.asInteger());
  if (value.isReal()) {
    std::ostringstream out;
    out << *value.asReal();
    return out.str();
  }
  if (const Data* data = value.asData()) {
    std::string hex;
    char two[3];
    for (std::uint8_t byte : *data) {
      std::snprintf(two, sizeof two, "%02x", byte);
      hex += two;
    }
    return hex;
  }
  return {};
}

bool hasChildElements(const pugi::xml_node& node) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) return true;
  }
  return false;
}

// Joins the text and CDATA pieces directly under the node, so A<![CDATA[B]]>C gives ABC.
std::string textOf(const pugi::xml_node& node) {
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  }
  return text;
}

}  // namespace

void VTXMLConverter::convert(const Value& value, const std::string& tag, pugi::xml_node parent) {
  if (const Dict* dict = value.asDict()) {
    pugi::xml_node element = parent.append_child(tag.c_str());
    for (const auto& [key, item] : *dict) convert(item, key, element);
  } else if (const Array* array = value.asArray()) {
    // Each item goes under the same parent with the array's own tag, so an array inside an array
    // is flattened into the same run of elements.
    for (const Value& item : *array) convert(item, tag, parent);
  } else {
    // Saving escapes markup such as < and &, but characters that XML cannot hold at all must be
    // replaced before they are stored.
    parent.append_child(tag.c_str())
        .append_child(pugi::node_pcdata)
        .set_value(xmlCharactersOnly(textForm(value)).c_str());
  }
}

std::optional<std::string> VTXMLConverter::copyXMLWithPropertyList(const Dict& propertyList,
                                                                   const std::string& rootName) {
  if (rootName.empty()) return std::nullopt;
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  convert(Value(propertyList), rootName, document);
  std::ostringstream out;
  document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

std::vector<pugi::xml_node> VTXMLConverter::nodesOf(const pugi::xml_node& node,
                                                    const std::string& path) {
  std::vector<pugi::xml_node> nodes;
  for (pugi::xml_node child : node.children(path.c_str())) {
    if (child.type() == pugi::node_element) nodes.push_back(child);
  }
  return nodes;
}

Value VTXMLConverter::copyNodeValue(const pugi::xml_node& node) {
  // Text is kept only for an element without child elements; text standing beside child elements
  // is dropped.
  if (!hasChildElements(node)) return textOf(node);
  // The child elements grouped by name, the groups in first-seen order: one pass.
  std::vector<std::pair<std::string_view, std::vector<pugi::xml_node>>> groups;
  std::unordered_map<std::string_view, std::size_t> groupOf;
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string_view name = child.name();
    // The size is the index a new group is about to get. For the names a, b, a the indexes are 0,
    // 1 and 0, so the second a joins the first group.
    auto [it, added] = groupOf.try_emplace(name, groups.size());
    if (added) groups.emplace_back(name, std::vector<pugi::xml_node>{});
    groups[it->second].second.push_back(child);
  }
  Dict dict;
  for (const auto& [name, nodes] : groups) {
    if (nodes.size() == 1) {
      dict.set(std::string(name), copyNodeValue(nodes.front()));
    } else {
      Array values;
      values.reserve(nodes.size());
      for (const pugi::xml_node& each : nodes) values.push_back(copyNodeValue(each));
      dict.set(std::string(name), std::move(values));
    }
  }
  return dict;
}

std::size_t VTXMLConverter::depthOf(const pugi::xml_node& node) {
  // Document order without recursion: down to the first child, else on to the next sibling of
  // the nearest ancestor that has one.
  std::size_t depth = 0, deepest = 0;
  pugi::xml_node at = node.first_child();
  if (at) depth = 1;
  while (at) {
    // Text nodes are walked but not counted: in <a>x</a> the text sits at depth 2, yet the result
    // is 1.
    if (at.type() == pugi::node_element) deepest = std::max(deepest, depth);
    if (pugi::xml_node down = at.first_child()) {
      at = down;
      ++depth;
      continue;
    }
    // Climbs until a sibling is found, one level of depth per step. Stopping at node keeps the
    // walk from running on into node's own siblings.
    while (at && at != node && !at.next_sibling()) {
      at = at.parent();
      --depth;
    }
    if (!at || at == node) break;
    at = at.next_sibling();
  }
  return deepest;
}

std::optional<Dict> VTXMLConverter::copyDictWithURLString(const std::string& urlString) {
  std::string path = urlString.starts_with("file://") ? urlString.substr(7) : urlString;
  std::optional<std::string> bytes = readRegularFile(path, platform::kHttpMaxBodyBytes);
  if (!bytes) return std::nullopt;
  return copyDictWithData(*bytes);
}

std::optional<Dict> VTXMLConverter::copyDictWithData(std::string_view bytes) {
  pugi::xml_document document;
  if (!document.load_buffer(bytes.data(), bytes.size())) return std::nullopt;
  if (depthOf(document) > kMaxDepth) {
    logFormat("! firmware document nested deeper than %zu elements refused", kMaxDepth);
    return std::nullopt;
  }
  Value value = copyNodeValue(document);
  if (const Dict* dict = value.asDict()) return *dict;
  return std::nullopt;
}

}  // namespace vt
