#include "gui/texts.h"

#include <mutex>

#include "foundation/bundle.h"
#include "foundation/string_table.h"
#include "platform/system.h"

namespace vt::gui {

std::string localizedString(std::string_view key, std::string_view fallback) {
  static std::mutex mutex;
  static std::string loadedFrom;
  static StringTable table;
  std::lock_guard<std::mutex> g(mutex);
  // A test or tool may name another main bundle; its table is read then.
  std::string resources = Bundle::main().resourcesPath();
  if (resources != loadedFrom) {
    table = StringTable::load(resources, platform::system().preferredLanguages());
    loadedFrom = resources;
  }
  return table.text(key, fallback);
}

}  // namespace vt::gui
