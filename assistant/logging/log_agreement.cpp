#include "assistant/logging/log_agreement.h"

#include <algorithm>

#include "foundation/ascii.h"
#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/plist.h"
#include "platform/system.h"

namespace vt {
namespace {

// The vendor name comes from the installation medium: a "/" or a NUL in it would move the file
// out of the user's data folder, so such a name gives no agreement file at all.
bool usableInFileName(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::string VTLogAgreement::instLogAgreementlPlistURL(std::string_view venderName) {
  if (!usableInFileName(venderName)) return {};
  std::string folderName = "com." + std::string(venderName) + ".application";
  std::string folder = pathAppendComponent(platform::system().userDataFolder(), folderName);
  makeDirectories(folder);
  return pathAppendComponent(folder, asciiLowercase(folderName) + ".log_Agreement.plist");
}

bool VTLogAgreement::logAgrement(std::string_view venderName, std::string_view key) {
  std::string path = instLogAgreementlPlistURL(venderName);
  if (path.empty()) return false;
  return readPlistDict(path).boolean(key);
}

bool VTLogAgreement::writeLogAgreement(std::string_view venderName, bool allowed) {
  std::string path = instLogAgreementlPlistURL(venderName);
  if (path.empty()) return false;
  return writePlistAtomically(path, Dict{{"LumoraMac", allowed}});
}

}  // namespace vt
