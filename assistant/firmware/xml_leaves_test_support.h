#pragma once
// For tests of XML documents whose sibling order is not fixed: every leaf element of a document
// as a line "/path/of/names=text", sorted.

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vt {

inline std::vector<std::string> xmlLeaves(const pugi::xml_node& node,
                                          const std::string& prefix = "") {
  std::vector<std::string> lines;
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string path = prefix + "/" + child.name();
    std::vector<std::string> below = xmlLeaves(child, path);
    if (below.empty()) below.push_back(path + "=" + child.text().get());
    lines.insert(lines.end(), below.begin(), below.end());
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace vt
