#pragma once
// The input limits of the wizard's text fields.

#include <cstdint>
#include <optional>
#include <string_view>

#include "usbwizard/model/input_formatter.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

struct TAVOFieldLimit {
  std::string_view windowCode;
  std::string_view field;
  std::int64_t maxLength;
  std::int64_t formatterType;
};

inline constexpr TAVOFieldLimit kTAVOFieldLimits[] = {
    {kTAVONetworkNameScreen, "network name", 32, TAVOInputFormatter::kASCIIOnly},
    {kTAVONetworkKeyScreen, "network key", 63, TAVOInputFormatter::kASCIIOnly},
    {kTAVOAuthenticationScreen, "network key", 63, TAVOInputFormatter::kASCIIOnly},
    {kTAVOCertificatesScreen, "server identity", 64, TAVOInputFormatter::kAnyText},
    {kTAVOUserPasswordScreen, "user name", 64, TAVOInputFormatter::kASCIIOnly},
    {kTAVOUserPasswordScreen, "password", 32, TAVOInputFormatter::kASCIIOnly},
};

// The formatter of a field; none for a field without limits.
std::optional<TAVOInputFormatter> TAVOFormatterForField(std::string_view windowCode,
                                                        std::string_view field);

}  // namespace vt
