/*
 * Builds a small medium on disk and makes its bundle the main one, so code that resolves paths
 * from the main bundle reads these files. The constructor writes only the bundle's Info.plist; the
 * catalog files exist after a write call, which lets a test leave some out.
 */
#include "assistant/catalog/testing/test_medium.h"

#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/plist.h"

namespace vt {

// root_ is derived from folder_, which is declared first and so is built first.
TestMedium::TestMedium() : root_(folder_.path("Setup Media")) {
  makeDirectories(path("LumoraOSX/Resources"));
  makeDirectories(path("Catalog"));
  writePlistAtomically(path("LumoraOSX/Info.plist"),
                       Value(Dict{{"CFBundleName", "LumoraOSX"},
                                  {"CommonResourcePath", "Catalog/CommonInfo.plist"}}));
  Bundle::setMainPath(path("LumoraOSX"));
}

// Runs before folder_ is destroyed, so the main path no longer points into it by then.
TestMedium::~TestMedium() {
  Bundle::setMainPath("");
}

std::string TestMedium::path(std::string_view relative) const {
  return pathAppendComponent(root_, relative);
}

Dict TestMedium::commonInfo() {
  return Dict{{"CDInfo", "Catalog/CDInfo.plist"}, {"ModelInfo", "Catalog/ModelInfo.plist"}};
}

bool TestMedium::writeCommonInfo(const Dict& commonInfo) const {
  return writePlistAtomically(path("Catalog/CommonInfo.plist"), Value(commonInfo));
}

bool TestMedium::writeCDInfo(const Dict& cdInfo) const {
  return writePlistAtomically(path("Catalog/CDInfo.plist"), Value(cdInfo));
}

bool TestMedium::writeModelInfo(const Dict& modelInfo) const {
  return writePlistAtomically(path("Catalog/ModelInfo.plist"), Value(modelInfo));
}

bool TestMedium::writeModels(const Dict& models, const Dict& cdExtra,
                             const Dict& commonExtra) const {
  Dict contained;
  Dict modelInfo;
  for (const auto& [name, value] : models) {
    contained.set(name, true);
    modelInfo.set(name, Dict{{"Interfaces", value}});
  }
  Dict cd{{"ContainedModel", contained}};
  // Extra entries are set last and so replace built-in ones of the same key.
  for (const auto& [k, v] : cdExtra) cd.set(k, v);
  Dict common = commonInfo();
  for (const auto& [k, v] : commonExtra) common.set(k, v);
  // Stops at the first write that fails, leaving the later files unwritten.
  return writeCDInfo(cd) && writeModelInfo(Dict{{"Model", modelInfo}}) && writeCommonInfo(common);
}

bool TestMedium::writeFile(std::string_view relative, std::string_view bytes) const {
  std::string file = path(relative);
  return makeDirectories(pathDeletingLastComponent(file)) && writeFileAtomically(file, bytes);
}

}  // namespace vt
