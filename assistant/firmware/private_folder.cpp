/*
 * Creates a uniquely named folder under /tmp, hands out paths inside it and deletes the whole tree
 * on destruction; an empty path_ marks a failed creation.
 */
#include "assistant/firmware/private_folder.h"

#include <cstdlib>
#include <filesystem>

#include "foundation/log.h"
#include "foundation/path.h"

namespace vt {

PrivateFolder::PrivateFolder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + ".XXXXXX";
  // mkdtemp writes the final name into pattern itself.
  if (mkdtemp(pattern.data())) {
    path_ = pattern;
  } else {
    logFormat("! private folder for %s could not be made", prefix.c_str());
  }
}

PrivateFolder::~PrivateFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string PrivateFolder::pathFor(const std::string& name) const {
  return path_.empty() ? std::string() : pathAppendComponent(path_, name);
}

}  // namespace vt
