#pragma once
// The wizard's screens by window code: title key, the buttons each shows, its help page.

#include <optional>
#include <string>
#include <string_view>

#include "usbwizard/window/screen_codes.h"

namespace vt {

struct TAVOScreenInfo {
  std::string_view windowCode;
  std::string_view titleKey;
  bool needBackButton;
  bool needNextButton;
  bool needCancelButton;
  bool needHelpButton;
  std::string_view helpFile;  // empty: none
};

// In the order the window creates them.
inline constexpr TAVOScreenInfo kTAVOScreens[] = {
    {kTAVOWelcomeScreen, "WS02010010", false, true, true, false, ""},
    {kTAVOComputerSettingsScreen, "WS51000010", false, true, true, false, ""},
    {kTAVONetworkListScreen, "WS05040010", true, true, true, true, "/help_available_networks.html"},
    {kTAVONetworkKeyScreen, "WS43000000", true, true, true, true, "/help_network_key.html"},
    {kTAVOAuthenticationScreen, "WS06000010", true, true, true, true, "/help_authentication.html"},
    {kTAVOCertificatesScreen, "WS44000010", true, true, true, true, "/help_certificate.html"},
    {kTAVOUserPasswordScreen, "WS21000010", true, true, true, true,
     "/help_leap_authentication.html"},
    {kTAVONetworkNameScreen, "WS05020010", true, true, true, false, "/help_network_name.html"},
    {kTAVOConfirmationScreen, "WS07000010", true, true, true, true,
     "/help_settings_confirmation.html"},
    {kTAVOAddressScreen, "WS04000010", true, true, true, true, "/help_ip_configuration.html"},
    {kTAVOFailureScreen, "WS46000010", false, true, true, false, ""},
};

std::optional<TAVOScreenInfo> TAVOScreenInfoForCode(std::string_view windowCode);

// The help folder of a localization ("pt" "ptb", "pt_PT" "por"); "en" for one the help lacks.
std::string_view TAVOHelpLanguageFolder(std::string_view localization);

// A help page: RESOURCES/HelpFile.bundle/Resources/FOLDER then the file name ("/help_....html");
// empty when that path (by ".." or a link) leaves RESOURCES.
std::string TAVOHelpFilePath(std::string_view resourcesPath, std::string_view languageFolder,
                             std::string_view fileName);

}  // namespace vt
