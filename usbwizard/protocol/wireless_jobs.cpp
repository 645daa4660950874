#include "usbwizard/protocol/wireless_jobs.h"

#include "devices/pjl/pjl_utility.h"
#include "foundation/split.h"

namespace vt {

bool TAVOIsSecretObject(std::string_view object) {
  std::string_view base = object.substr(0, object.find('.'));
  // WEP keys, the pre-shared key or pass phrase, the user password.
  return base == kWEPKeyObject || base == kPreSharedKeyObject || base == kUserPasswordObject;
}

std::string TAVOMaskedSettingBody(std::string_view body) {
  constexpr std::string_view kWrite = "@PJL DEFAULT OBJVTNET=\"";
  std::string masked;
  for (std::string_view line : splitText(body, "\r\n")) {
    if (!masked.empty()) masked += "\r\n";
    std::size_t colon = line.find(':');
    if (line.starts_with(kWrite) && colon != std::string_view::npos &&
        TAVOIsSecretObject(line.substr(kWrite.size(), colon - kWrite.size()))) {
      // The fixed mask also hides the value's length, and the closing quote is written anew
      // because everything after the colon is dropped.
      masked += std::string(line.substr(0, colon + 1)) + "********\"";
    } else {
      masked += line;
    }
  }
  return masked;
}

std::string TAVOMakeJob(std::string_view body) {
  std::string job(kPJLFramePrefix);
  job += body;
  job += kPJLFrameSuffix;
  return job;
}

bool TAVOIsPJLValueText(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::optional<std::string> TAVOWriteObjectLine(std::string_view object, std::string_view value) {
  if (!TAVOIsPJLValueText(object) || !TAVOIsPJLValueText(value)) return std::nullopt;
  std::string line = "@PJL DEFAULT OBJVTNET=\"";
  line += object;
  line += ':';
  line += value;
  line += "\"\r\n";
  return line;
}

}  // namespace vt
