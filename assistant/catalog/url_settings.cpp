/*
 * Looks the resource up in the main bundle and reads it again on each call.
 */
#include "assistant/catalog/url_settings.h"

#include "foundation/bundle.h"
#include "foundation/plist.h"

namespace vt {

Dict readURLSettings() {
  std::string path = Bundle::main().pathForResource("URLSetting", "plist");
  return path.empty() ? Dict() : readPlistDict(path);
}

}  // namespace vt
