/*
 * Follows the medium's chain of property lists one link at a time: a text entry in one dictionary
 * gives a relative path, which is resolved against the media folder and read as the next
 * dictionary.
 */
#include "assistant/catalog/media_files.h"

#include "assistant/catalog/vt_lmosx_cd.h"
#include "foundation/bundle.h"
#include "foundation/plist.h"

namespace vt {

Dict readCommonInfo() {
  Dict info = Bundle::main().infoDictionary();
  const Value* relative = info.find("CommonResourcePath");
  if (!relative || !relative->asText()) return {};
  return readPlistDict(VTLMOSXCD::convertRelativePathToFullPath(*relative->asText()));
}

std::optional<Dict> readMediaFile(const Dict& commonInfo, const char* key) {
  const Value* relative = commonInfo.find(key);
  if (!relative || !relative->asText()) return std::nullopt;
  auto file = readPlist(VTLMOSXCD::convertRelativePathToFullPath(*relative->asText()));
  if (!file || !file->asDict()) return std::nullopt;
  // The local file ends here, so its dictionary is moved out rather than copied.
  return std::move(*file->asDict());
}

}  // namespace vt
