// vtdiag catalog MEDIUM: the catalog of an installation medium as the assistant reads it, printed
// as one XML property list. MEDIUM is the folder that holds the assistant's bundle.

#include <cstdio>
#include <filesystem>

#include "assistant/catalog/vt_installer_info.h"
#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/catalog/vt_lmosx_model.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/plist.h"
#include "tools/vtdiag/command.h"

namespace vtdiag {
namespace {

int catalogCommand(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return usageError("catalog takes one argument: MEDIUM");
  // The assistant knows its bundle by full path, so the printed paths are full paths too.
  std::error_code error;
  std::string medium = std::filesystem::absolute(arguments[0], error).string();
  std::string bundle = vt::pathAppendComponent(medium, "LumoraOSX");
  if (!vt::isDirectory(bundle)) return usageError("no assistant bundle at " + bundle);
  vt::Bundle::setMainPath(bundle);

  vt::Dict catalog = vt::VTLMOSXCD::initWithCDInfo();
  vt::Dict models;
  if (const vt::Array* names = catalog.array(vt::kCatalogContainedModels)) {
    for (const vt::Value& name : *names) {
      if (const std::string* text = name.asText())
        models.set(*text, vt::VTLMOSXModel::initWithName(*text));
    }
  }
  vt::VTInstallerInfo info;
  vt::Dict installer{{"SkyloomURL", info.SkyloomURL()},
                     {"supportSystemMin", info.supportSystemMin()},
                     {"supportSystemMax", info.supportSystemMax()}};
  if (info.pkgURL()) installer.set("pkgURL", *info.pkgURL());

  std::string xml = vt::toXmlPlist(
      vt::Value(vt::Dict{{"catalog", catalog}, {"models", models}, {"installer", installer}}));
  std::fwrite(xml.data(), 1, xml.size(), stdout);
  return 0;
}

const Registration registration("catalog", "catalog MEDIUM", catalogCommand);

}  // namespace
}  // namespace vtdiag
