// The network list the machine answers to "@PJL INFO AVAILABLEWLAN", and the answers after an
// echoed command.
#include <algorithm>
#include <cctype>

#include "devices/pjl/wireless_objects.h"
#include "foundation/log.h"
#include "foundation/split.h"
#include "foundation/utf8.h"
#include "usbwizard/protocol/setup_machine.h"

namespace vt {
namespace {

// The pieces between the matches are joined with the new text, so what a replacement brings in is
// not searched again in the same pass.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::vector<std::string_view> pieces = splitText(text, from);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += to;
    out += pieces[i];
  }
  return out;
}

// Names paired with the values that exist.
Dict record(const std::vector<std::string>& names, const std::vector<std::string>& values) {
  // The shorter list sets the length: a name without a value gets no entry, and a value without a
  // name is dropped. The line kinds pair up too, so a network record holds LAP with the value VAP.
  Dict d;
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) d.set(names[i], values[i]);
  return d;
}

}  // namespace

std::optional<std::string> TAVOSetupMachine::pickupResponseWithPJLCommand(
    std::string_view command, std::string_view response) {
  std::size_t at = response.find(command);
  if (command.empty() || at == std::string_view::npos) return std::nullopt;
  std::string quoted = std::string(command) + "\"";
  if (std::size_t q = response.find(quoted); q != std::string_view::npos) {
    // A value in quotes ends at the next quote; without a closing quote the whole rest is the
    // value, so "open after the echo gives open.
    std::string_view rest = response.substr(q + quoted.size());
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(response.substr(at + command.size()));
}

// Drops a last record that has no line end, since it may be incomplete: "2\r\nLAP,x\r\nVAP,Ho"
// keeps everything up to and including the second line end. A form feed after the last line end is
// no record and stays.
std::string_view TAVOSetupMachine::withoutCutRecord(std::string_view payload) {
  std::size_t end = payload.rfind("\r\n");
  if (end == std::string_view::npos) return payload;  // the count line alone
  std::string_view last = payload.substr(end + 2);
  if (last.empty() || last.front() == '\f') return payload;
  return payload.substr(0, end + 2);
}

bool TAVOSetupMachine::isAuthKeyAndEncryptKeyExist(const std::vector<std::string>& names) {
  auto has = [&](std::string_view n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  return has(kNetworkAuthenticationColumn) && has(kNetworkEncryptionColumn);
}

std::int64_t TAVOSetupMachine::leadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // From 10^12 on, further digits are read but no longer added, which keeps the value below
    // 10^13 and free of overflow.
    if (value < 1'000'000'000'000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// The capability record comes first, then networks and certificates in the order of their lines.
// The count line is skipped and not compared with the lines that follow. None means the answer as
// a whole is refused.
std::optional<Array> TAVOSetupMachine::strResultToArrResult(std::string_view payload) {
  std::vector<std::string_view> lines = splitText(payload, "\r\n");
  Dict capability;
  if (lines.size() < 2) return Array{Dict{{kDeviceCertificateCountObject, 0}}};
  Array list;
  std::vector<std::string> deviceNames, apNames, certNames;
  std::int64_t certificates = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!isValidUTF8(lines[i])) {
      // A network whose name is not UTF-8 could not be shown or chosen by its name: it is left
      // out and the others are kept. Anything else of the answer must be text.
      if (!lines[i].starts_with("VAP,")) return std::nullopt;
      logLine("A network whose name is not UTF-8 is left out of the list");
      continue;
    }
    // The escapes are undone before the split at commas, so an escaped comma separates fields at
    // first and the VAP branch has to put the name together again.
    std::string line = replaceAll(replaceAll(lines[i], "$,", ","), "$$", "$");
    std::vector<std::string> fields;
    for (std::string_view f : splitText(line, ",")) fields.emplace_back(f);
    const std::string& kind = fields[0];
    if (kind == "LDEV") {
      deviceNames = fields;
    } else if (kind == "VDEV") {
      capability = record(deviceNames, fields);
    } else if (kind == "LAP") {
      if (!isAuthKeyAndEncryptKeyExist(fields)) return std::nullopt;
      apNames = fields;
    } else if (kind == "VAP" && !apNames.empty()) {
      // A comma in the network name (field 1) splits it: the surplus fields are its rest.
      if (apNames.size() >= 2 && fields.size() > apNames.size()) {
        // With six names, "VAP,a$,b,1,2,3,4" has seven fields and a surplus of 1: field 2 is
        // appended to field 1, giving "a,b", and then erased, so the values line up with their
        // names again.
        std::size_t surplus = fields.size() - apNames.size();
        for (std::size_t s = 0; s < surplus; ++s) fields[1] += "," + fields[2 + s];
        // Erasing from index 2 leaves fields[0] in place, to which kind still refers.
        fields.erase(fields.begin() + 2, fields.begin() + 2 + static_cast<std::ptrdiff_t>(surplus));
      }
      list.push_back(record(apNames, fields));
    } else if (kind == "LCE") {
      certNames = fields;
    } else if (kind == "VCE" && !certNames.empty()) {
      list.push_back(record(certNames, fields));
      ++certificates;
    }
  }
  // Set after the loop because a VDEV line replaces the whole capability record. The number is
  // that of the certificate lines accepted.
  capability.set(kDeviceCertificateCountObject, certificates);
  list.insert(list.begin(), capability);
  return list;
}

}  // namespace vt
