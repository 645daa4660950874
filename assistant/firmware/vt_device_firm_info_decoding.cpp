// The answer-line grammar and the decoder of VTDeviceFirmInfoGetter.

#include <algorithm>

#include "assistant/firmware/vt_device_firm_info_getter.h"

namespace vt {
namespace {

constexpr char kMachineFirmId[] = "FIRMID";
constexpr char kMachineFirmVersion[] = "FIRMVER";

struct Pair {
  std::optional<std::string> key;
  std::optional<std::string> value;
  bool parsed() const { return key && value; }
};

Pair parse(const std::string& line) {
  Pair p;
  VTDeviceFirmInfoGetter::copyKeyAndValueFromString(line, p.key, p.value);
  return p;
}

}  // namespace

void VTDeviceFirmInfoGetter::copyKeyAndValueFromString(const std::string& line,
                                                       std::optional<std::string>& key,
                                                       std::optional<std::string>& value) {
  // Counting over the whole line means that a value which itself contains "=" rejects the line.
  if (std::count(line.begin(), line.end(), '=') != 1) return;
  std::size_t equals = line.find('=');
  std::string after = line.substr(equals + 1);
  if (std::count(after.begin(), after.end(), '"') != 2) return;
  std::size_t open = after.find('"');
  std::size_t close = after.find('"', open + 1);
  key = line.substr(0, equals);
  // Text outside the quotes is dropped. For A="XY" the part after "=" has its quotes at 0 and 3,
  // so two characters are taken from 1: XY.
  value = after.substr(open + 1, close - open - 1);
}

std::optional<std::string> VTDeviceFirmInfoGetter::suiteKeyForServerWithString(
    const std::string& key) {
  if (key == "SPEC") return "Spec";
  if (key == "MODEL") return "Name";
  if (key == kMachineFirmId) return kFirmId;
  if (key == kMachineFirmVersion) return kFirmVersion;
  return std::nullopt;
}

std::optional<Dict> VTDeviceFirmInfoGetter::decodeFirmwareInfo(const Lines& lines) {
  if (lines.empty()) return std::nullopt;
  Dict modelInfo;
  Array firmInfo;
  // The last line is read only as the partner of a FIRMID line.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    Pair line = parse(lines[i]);
    if (!line.parsed()) continue;
    // A key other than FIRMID stands alone. That includes a FIRMVER line not consumed by a FIRMID
    // before it, which becomes the model's own "Version".
    if (*line.key != kMachineFirmId) {
      if (auto requestKey = suiteKeyForServerWithString(*line.key))
        modelInfo.set(*requestKey, *line.value);
      continue;
    }
    // The loop condition guarantees one more line, so this index is in range.
    Pair partner = parse(lines[++i]);  // consumed whatever it holds
    // After FIRMID A, FIRMID B, FIRMVER 2 both identifiers are lost: B is used up as the partner
    // of A, and the version is then met alone.
    if (!partner.parsed() || *partner.key == kMachineFirmId) continue;
    if (*partner.key == kMachineFirmVersion) {
      if (!line.value->empty() && !partner.value->empty()) {
        firmInfo.push_back(Dict{{kFirmId, *line.value}, {kFirmVersion, *partner.value}});
      }
    } else {
      // Only the identifier is kept; the partner's own key and value, a MODEL line for instance,
      // are not looked at again.
      modelInfo.set(kFirmId, *line.value);
    }
  }
  modelInfo.set(kFirmOrderNumber, "ORDER_" + std::to_string(1));
  // Set even when no pair was found, so the request holds the list in any case, if need be empty.
  modelInfo.set(kFirmFirmInfo, std::move(firmInfo));
  Dict requestInfo{{kFirmDisplayLevel, "0"}, {kFirmModelInfo, std::move(modelInfo)}};
  return Dict{{kFirmRequestInfo, std::move(requestInfo)}};
}

}  // namespace vt
