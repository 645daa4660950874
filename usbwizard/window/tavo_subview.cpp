/*
 * Sets a screen's title, help file and button flags at construction from its row in the screen
 * table.
 */
#include "usbwizard/window/tavo_subview.h"

#include "usbwizard/window/screen_table.h"

namespace vt {

TAVOSubview::TAVOSubview(std::string_view windowCode, TAVOWindowAccess& window)
    : mWindowCode(windowCode), mWindow(window) {
  // A code without a row keeps an empty title and help file, and all four buttons stay hidden and
  // disabled.
  if (std::optional<TAVOScreenInfo> info = TAVOScreenInfoForCode(windowCode)) {
    mTitle = window.text(info->titleKey);
    mHelpFile = std::string(info->helpFile);
    helpButton = {info->needHelpButton, info->needHelpButton};
    backButton = {info->needBackButton, info->needBackButton};
    nextButton = {info->needNextButton, info->needNextButton};
    cancelButton = {info->needCancelButton, info->needCancelButton};
  }
}

}  // namespace vt
