#pragma once
// VTDeviceFirmInfoGetter reads from a machine which model it is and which firmware parts it
// carries, and turns the answer into the request dictionary sent to the firmware server.
// A USB machine answers the PJL request "@PJL INFO VTFIRMWARE"; a network machine answers
// sixteen SNMP text objects. Both answers are lines KEY="value"; the decoder keeps "SPEC",
// "MODEL", "FIRMID" and "FIRMVER" and pairs each FIRMID line with the FIRMVER line after it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

inline constexpr char kFirmRequestInfo[] = "RequestInfo";
inline constexpr char kFirmResponseInfo[] = "ResponseInfo";
inline constexpr char kFirmDisplayLevel[] = "DisplayLevel";
inline constexpr char kFirmModelInfo[] = "ModelInfo";
inline constexpr char kFirmFirmInfo[] = "FirmInfo";
inline constexpr char kFirmId[] = "Id";
inline constexpr char kFirmVersion[] = "Version";
inline constexpr char kFirmOrderNumber[] = "OrderNumber";

class VTDeviceFirmInfoGetter {
 public:
  using Lines = std::vector<std::string>;

  // The request dictionary for the machine of a device record, or none when it gave no answer.
  static std::optional<Dict> getDeviceFirmInfo(const Dict& device);
  // The machine's answer lines over USB, or none when it cannot be opened or sends nothing.
  static std::optional<Lines> getPJLFirmwareInfoFromUSBDevice(const std::string& deviceURI);
  // The values of the sixteen firmware objects, in object order, or none; connectionErrorStatus
  // is 1 when the machine did not answer.
  static std::optional<Lines> getMIBInfoFromNetworkDevice(const std::string& ipAddress,
                                                          std::uint8_t& connectionErrorStatus);

  // {"RequestInfo": {"DisplayLevel": "0", "ModelInfo": {...}}}, or none for no lines.
  static std::optional<Dict> decodeFirmwareInfo(const Lines& lines);
  // Key and value of a line KEY="value": exactly one "=", the key before it taken literally,
  // exactly two double quotes after it enclosing the value. Both stay unset otherwise.
  static void copyKeyAndValueFromString(const std::string& line, std::optional<std::string>& key,
                                        std::optional<std::string>& value);
  // "SPEC" -> "Spec", "MODEL" -> "Name", "FIRMID" -> "Id", "FIRMVER" -> "Version"; else none.
  static std::optional<std::string> suiteKeyForServerWithString(const std::string& key);
};

}  // namespace vt
