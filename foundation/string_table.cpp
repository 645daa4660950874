/*
 * Picks one language's property list from a resources folder and answers key look-ups from it,
 * with fallbacks for absent texts.
 */
#include "foundation/string_table.h"

#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/plist.h"

namespace vt {

StringTable StringTable::load(const std::string& resourcesFolder, const std::vector<std::string>& languages) {
  std::vector<std::string> order = languages;
  order.push_back("en");
  for (const auto& language : order) {
    std::string file = pathAppendComponent(pathAppendComponent(resourcesFolder, language + ".lproj"), "Localizable.plist");
    // The first file that exists decides. Tables are not merged, so a key it lacks is not sought
    // in a later language.
    if (fileExists(file)) return StringTable(readPlistDict(file));
  }
  return {};
}

std::string StringTable::text(std::string_view key, std::string_view fallback) const {
  // A value of another type, such as a number, counts as missing.
  if (const Value* v = texts_.find(key); v && v->asText()) return *v->asText();
  return std::string(fallback.empty() ? key : fallback);
}

bool StringTable::has(std::string_view key) const {
  const Value* v = texts_.find(key);
  return v && v->asText();
}

}  // namespace vt
