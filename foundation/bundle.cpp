#include "foundation/bundle.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <mutex>

#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/plist.h"

namespace vt {
namespace {

std::mutex mainMutex;
Bundle* mainBundle = nullptr;

std::string executableFolder() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the text is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  return pathDeletingLastComponent(std::string(buffer, static_cast<std::size_t>(n)));
}

}  // namespace

const Bundle& Bundle::main() {
  std::lock_guard<std::mutex> g(mainMutex);
  if (!mainBundle) mainBundle = new Bundle(executableFolder());
  return *mainBundle;
}

void Bundle::setMainPath(const std::string& path) {
  std::lock_guard<std::mutex> g(mainMutex);
  // References from earlier main() calls end here, so callers must fetch the bundle again.
  delete mainBundle;
  mainBundle = path.empty() ? nullptr : new Bundle(pathNormalise(path));
}

std::string Bundle::resourcesPath() const { return pathAppendComponent(path_, "Resources"); }

Dict Bundle::infoDictionary() const { return readPlistDict(pathAppendComponent(path_, "Info.plist")); }

std::string Bundle::pathForResource(const std::string& name, const std::string& type) const {
  // Resource names come from resource files too: none of them climbs out of the folder. Links
  // are the bundle's own packaging and are followed.
  std::string file = pathAppendingWithin(resourcesPath(), type.empty() ? name : name + "." + type);
  return !file.empty() && fileExists(file) ? file : std::string();
}

}  // namespace vt

namespace vt {

std::vector<std::string> Bundle::localizations() const {
  std::vector<std::string> names;
  std::error_code error;
  // With an error code, a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(resourcesPath(), error)) {
    std::string name = entry.path().filename().string();
    const std::string suffix = ".lproj";
    // The size test skips a folder named just ".lproj", which would give an empty name.
    if (name.size() > suffix.size() && name.ends_with(suffix) && entry.is_directory(error))
      names.push_back(name.substr(0, name.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vt
