#pragma once
// An installation medium in a private folder for tests: MEDIA/LumoraOSX is the main bundle while
// the object lives, and its Info.plist names MEDIA/Catalog/CommonInfo.plist. The media folder's
// name holds a space, as media names often do.

#include <string>
#include <string_view>

#include "foundation/test_folder.h"
#include "foundation/value.h"

namespace vt {

class TestMedium {
 public:
  TestMedium();
  ~TestMedium();  // the main bundle is the running program's again
  TestMedium(const TestMedium&) = delete;
  TestMedium& operator=(const TestMedium&) = delete;

  // The media folder, the one that holds the bundle.
  const std::string& root() const { return root_; }
  std::string path(std::string_view relative) const;
  // Common information naming the two other files of this medium.
  static Dict commonInfo();

  bool writeCommonInfo(const Dict& commonInfo) const;
  bool writeCDInfo(const Dict& cdInfo) const;
  bool writeModelInfo(const Dict& modelInfo) const;
  // A medium of those models (name -> "Interfaces" dictionary), every one contained, with the
  // CD information's and common information's extra entries.
  bool writeModels(const Dict& models, const Dict& cdExtra = {}, const Dict& commonExtra = {}) const;
  // Raw bytes, for broken files.
  bool writeFile(std::string_view relative, std::string_view bytes) const;

 private:
  TestFolder folder_;
  std::string root_;
};

}  // namespace vt
