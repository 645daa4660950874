#pragma once
// A program's bundle: a folder named after the program holding Info.plist, a Resources/ folder
// and the executable. The main bundle is the folder of the running executable unless a test or
// a tool names another.

#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

class Bundle {
 public:
  explicit Bundle(std::string path) : path_(std::move(path)) {}

  // The bundle of the running program.
  static const Bundle& main();
  // Names the main bundle's folder (tools and tests); an empty path restores the default.
  static void setMainPath(const std::string& path);

  const std::string& path() const { return path_; }
  std::string resourcesPath() const;
  // Info.plist read anew; empty when missing.
  Dict infoDictionary() const;
  // RESOURCES/name.type, or empty when no such file exists or the name climbs out of RESOURCES
  // by "..".
  std::string pathForResource(const std::string& name, const std::string& type) const;
  // The localizations the bundle holds: the names of its RESOURCES/<name>.lproj folders, sorted.
  std::vector<std::string> localizations() const;

 private:
  std::string path_;
};

}  // namespace vt
