#pragma once
// A program's user-visible texts: one property list per language,
// RESOURCES/<language>.lproj/Localizable.plist, a dictionary from key to text.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/value.h"

namespace vt {

class StringTable {
 public:
  StringTable() = default;
  explicit StringTable(Dict texts) : texts_(std::move(texts)) {}
  // Loads the first language of the list that has a table, else English, else none.
  static StringTable load(const std::string& resourcesFolder, const std::vector<std::string>& languages);

  // The text for key; when the table has none, the fallback; when that is empty too, the key.
  std::string text(std::string_view key, std::string_view fallback = {}) const;
  bool has(std::string_view key) const;

 private:
  Dict texts_;
};

}  // namespace vt
