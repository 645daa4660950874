/*
 * Maps window codes, chosen rows and exit statuses to the wizard's next action. The functions keep
 * no state and start nothing themselves; the caller acts on the result. The two window-range
 * checks rely on the numeric order of the codes in window_codes.h.
 */
#include "wlanwizard/flow/wizard_steps.h"

#include "foundation/files.h"
#include "wlanwizard/flow/window_codes.h"

namespace vt {

int checkLaunchToolWindow(int windowCode, int selectedRow) {
  switch (windowCode) {
    case kWinSW_USB:
    case kWinSW_USBCPAS:
      // Row -1, no choice made, gives kLaunchNone just as the other rows do.
      return selectedRow == 0 ? kLaunchReadMacSettingsForTAVO : kLaunchNone;
    case kWinUC1:
      return kLaunchTAVO;
    case kWinWA300:
      return selectedRow == 0 ? kLaunchWLANAssistant : kLaunchNone;
    default:
      return kLaunchNone;
  }
}

AfterNext afterNextWindow(int newWindowCode) {
  // Both ends are included, so a code inserted between WA410 and WA440 would also start the
  // panel-mode assistant.
  if (newWindowCode >= kWinWA410 && newWindowCode <= kWinWA440)
    return AfterNext::StartPanelModeAssistant;
  if (newWindowCode == kWinEnd) return AfterNext::Finish;
  if (newWindowCode == kWinUC1) return AfterNext::StartUSBWatch;
  return AfterNext::Nothing;
}

std::vector<std::string> tavoArguments(const std::string& modelName, bool haveWirelessBox) {
  std::vector<std::string> arguments{"-model" + modelName};
  if (haveWirelessBox) arguments.push_back("-rocket");
  return arguments;
}

TAVOResult tavoResult(int status) {
  switch (status) {
    case 0:
    case 2:
      return TAVOResult::Fail;
    case 1:
      return TAVOResult::NextWindow;
    case 3:
      return TAVOResult::BackAndStopUSB;
    default:
      return TAVOResult::Nothing;
  }
}

std::optional<std::string> helpPagePath(int windowCode, const std::string& helpFolder,
                                        const std::string& languageFolder) {
  if (windowCode < kWinAS1_LCD_OneLine || windowCode > kWinAS1_LED) return std::nullopt;
  if (helpFolder.empty() || languageFolder.empty()) return std::nullopt;
  // The language folder comes from the path file's map: it names a folder inside the help.
  std::string page = pathInsideFolder(helpFolder, languageFolder + "/help_automatic_step.html");
  // pathInsideFolder gives an empty path when the page leads out of the help folder, for example
  // with the language folder "..".
  if (page.empty()) return std::nullopt;
  return page;
}

}  // namespace vt
