#pragma once
// The PJL jobs of the machine's wireless configuration dialect: numbered objects of its network
// configuration read and written under the variable OBJVTNET, each job inside the universal
// exit language frame.

#include <optional>
#include <string>
#include <string_view>

#include "devices/pjl/wireless_objects.h"

namespace vt {

inline constexpr std::string_view kTAVOWirelessOptionCommand = "@PJL DINQUIRE WLANOPTION\r\n";
inline const std::string kTAVOScanStartCommand =
    std::string("@PJL DEFAULT OBJVTNET=\"") + kWirelessScanStartObject + ":31-3a\"\r\n";
inline constexpr std::string_view kTAVOScanResultCommand = "@PJL INFO AVAILABLEWLAN\r\n";
inline const std::string kTAVOSettingProgressCommand = std::string("@PJL DEFAULT OBJVTNET=\"") +
                                                       kSettingProgressObject +
                                                       "\"\r\n@PJL INQUIRE OBJVTNET\r\n";
inline const std::string kTAVOReportCodeCommand =
    std::string("@PJL DEFAULT OBJVTNET=\"") + kReportCodeObject + "\"\r\n@PJL INQUIRE OBJVTNET\r\n";
inline const std::string kTAVOSwitchToWiredCommand =
    std::string("@PJL DEFAULT OBJVTNET=\"") + kWirelessInterfaceEnabledObject +
    ":0\"\r\n@PJL DEFAULT OBJVTNET=\"" + kWiredInterfaceEnabledObject + ":1\"\r\n";

// The objects of a setting job that carry keys, pass phrases and passwords (with their .0/.1
// halves); their values are never logged or shown.
bool TAVOIsSecretObject(std::string_view object);

// A setting job's body with the values of secret objects written "********".
std::string TAVOMaskedSettingBody(std::string_view body);

// The frame around a body: ESC "%-12345X@PJL" CR LF, the body, ESC "%-12345X".
std::string TAVOMakeJob(std::string_view body);

// Whether a text can stand inside a quoted PJL value: no double quote, which would end it, and
// no control character (CR and LF would add lines of their own, ESC would end the job).
bool TAVOIsPJLValueText(std::string_view text);

// The line that writes one object: @PJL DEFAULT OBJVTNET="object:value" CR LF; none when the
// object or the value is not PJL value text.
std::optional<std::string> TAVOWriteObjectLine(std::string_view object, std::string_view value);

}  // namespace vt
