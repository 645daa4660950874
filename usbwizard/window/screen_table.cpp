/*
 * Answers lookups on the fixed screen table and builds the path of a help page. A caller takes the
 * help file from a screen's entry and the folder from the user's localization, then joins both
 * under the resources folder.
 */
#include "usbwizard/window/screen_table.h"

#include <utility>

#include "foundation/files.h"

namespace vt {

std::optional<TAVOScreenInfo> TAVOScreenInfoForCode(std::string_view windowCode) {
  for (const TAVOScreenInfo& s : kTAVOScreens) {
    if (s.windowCode == windowCode) return s;
  }
  return std::nullopt;
}

std::string_view TAVOHelpLanguageFolder(std::string_view localization) {
  static constexpr std::pair<std::string_view, std::string_view> kFolders[] = {
      {"da", "dan"},      {"de", "ger"},      {"en", "eng"},    {"es", "spa"}, {"fi", "fin"},
      {"fr", "fre"},      {"it", "ita"},      {"ja", "jpn"},    {"ko", "kor"}, {"nb", "nor"},
      {"nl", "dut"},      {"pt", "ptb"},      {"pt_PT", "por"}, {"ru", "rus"}, {"sv", "swe"},
      {"zh_Hans", "chn"}, {"zh_Hant", "cht"},
  };
  // Whole strings are compared, so "pt_PT" gives "por" while an unlisted variant such as "pt_BR"
  // does not fall back to "pt".
  for (const auto& [language, folder] : kFolders) {
    if (language == localization) return folder;
  }
  return "en";
}

std::string TAVOHelpFilePath(std::string_view resourcesPath, std::string_view languageFolder,
                             std::string_view fileName) {
  // No separator is added before the file name, because the table's names begin with one: "eng"
  // and "/help_network_key.html" join to "eng/help_network_key.html".
  return pathInsideFolder(std::string(resourcesPath), "HelpFile.bundle/Resources/" +
                                                          std::string(languageFolder) +
                                                          std::string(fileName));
}

}  // namespace vt
