#pragma once
// The usage-log agreement: one property list in the user's application data folder that
// records whether the user leaves usage recording on. It is the only setting kept across runs.

#include <string>
#include <string_view>

namespace vt {

class VTLogAgreement {
 public:
  // DATA/com.<vendor>.application/com.<vendor in lower case>.application.log_Agreement.plist;
  // the folder is created when missing. The vendor name is the catalog's, spaces removed.
  // Empty when the vendor name is not usable as part of a file name.
  static std::string instLogAgreementlPlistURL(std::string_view venderName);
  // The boolean stored under key; false when the file or the key is missing.
  static bool logAgrement(std::string_view venderName, std::string_view key);
  // Replaces the file with {"LumoraMac": allowed}; false when it could not be written.
  static bool writeLogAgreement(std::string_view venderName, bool allowed);
};

}  // namespace vt
