#pragma once
// The input limits of the wizard's text fields.

#include <cstdint>
#include <optional>
#include <string_view>

#include "usbwizard/model/input_formatter.h"

namespace vt {

struct TAVOFieldLimit {
  std::string_view windowCode;
  std::string_view field;
  std::int64_t maxLength;
  std::int64_t formatterType;
};

inline constexpr TAVOFieldLimit kTAVOFieldLimits[] = {
    {"TAVO306", "network name", 32, TAVOInputFormatter::kASCIIOnly},
    {"TAVO302", "network key", 63, TAVOInputFormatter::kASCIIOnly},
    {"TAVO303", "network key", 63, TAVOInputFormatter::kASCIIOnly},
    {"TAVO304", "server identity", 64, TAVOInputFormatter::kAnyText},
    {"TAVO305", "user name", 64, TAVOInputFormatter::kASCIIOnly},
    {"TAVO305", "password", 32, TAVOInputFormatter::kASCIIOnly},
};

// The formatter of a field; none for a field without limits.
std::optional<TAVOInputFormatter> TAVOFormatterForField(std::string_view windowCode,
                                                        std::string_view field);

}  // namespace vt
