#pragma once
// Where the installation medium's property lists are: the assistant's Info.plist names the
// common-information file ("CommonResourcePath"), which names the media-information ("CDInfo")
// and model-information ("ModelInfo") files. All paths are relative to the media folder.

#include <optional>
#include <string>

#include "foundation/value.h"

namespace vt {

// The common-information file of the main bundle, read anew; empty when missing or unreadable.
Dict readCommonInfo();
// The file that commonInfo names under key, read anew; none when the key is missing or not
// text, or the file is missing or not a dictionary.
std::optional<Dict> readMediaFile(const Dict& commonInfo, const char* key);

}  // namespace vt
