// vtdiag snmp: reads and writes a machine's objects the way the assistant does, through
// VTSNMPController.
//   snmp get [--partner] HOST OID:TYPE...       the result as an XML property list
//   snmp set [--partner] [--tries N] HOST OID TYPE VALUE   "accepted" or "refused"
// TYPE is 1 (integer) or 2 (text). --partner sends the OEM partner's community.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "devices/snmp/snmp_controller.h"
#include "devices/snmp/snmp_settings.h"
#include "foundation/plist.h"
#include "tools/vtdiag/command.h"

namespace vtdiag {
namespace {

template <typename Number>
std::optional<Number> numberOf(const std::string& text) {
  Number n{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// An object identifier as a technician writes it: two or more arcs of 0 to 65535 between dots,
// nothing else. The controller would read a typo as another object (an empty arc as 0, 65536 as 0).
bool isObjectID(const std::string& text) {
  std::size_t arcs = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = text.find('.', start);
    std::string arc = text.substr(start, dot == std::string::npos ? dot : dot - start);
    if (!numberOf<std::uint16_t>(arc)) return false;
    ++arcs;
    if (dot == std::string::npos) return arcs >= 2;
    start = dot + 1;
  }
}

struct Options {
  bool partner = false;
  int tries = 5;
};

// Reads the options before HOST and selects the community; returns the index of HOST, or none
// after a usage error was printed.
std::optional<std::size_t> parseOptions(const std::vector<std::string>& arguments, bool allowTries,
                                        Options& options) {
  std::size_t i = 1;
  for (; i < arguments.size() && arguments[i].starts_with("--"); ++i) {
    if (arguments[i] == "--partner") {
      options.partner = true;
    } else if (allowTries && arguments[i] == "--tries" && i + 1 < arguments.size() &&
               numberOf<int>(arguments[i + 1])) {
      options.tries = *numberOf<int>(arguments[++i]);
    } else {
      usageError("bad option " + arguments[i]);
      return std::nullopt;
    }
  }
  if (options.partner) {
    vt::VTSNMPUseOrvoCommunity();
  } else {
    vt::VTSNMPUseDefaultCommunity();
  }
  return i;
}

int get(const std::vector<std::string>& arguments) {
  Options options;
  std::optional<std::size_t> host = parseOptions(arguments, false, options);
  if (!host) return 2;
  if (*host + 1 >= arguments.size())
    return usageError("snmp get needs HOST and at least one OID:TYPE");
  std::vector<std::string> objectIDs;
  std::vector<int> types;
  for (std::size_t i = *host + 1; i < arguments.size(); ++i) {
    std::size_t colon = arguments[i].rfind(':');
    std::optional<int> type =
        colon == std::string::npos ? std::nullopt : numberOf<int>(arguments[i].substr(colon + 1));
    if (!type) return usageError("expected OID:TYPE, got " + arguments[i]);
    std::string objectID = arguments[i].substr(0, colon);
    if (!isObjectID(objectID)) return usageError("not an object identifier: " + objectID);
    objectIDs.push_back(objectID);
    types.push_back(*type);
  }
  std::uint8_t connectionError = 0;
  std::optional<vt::Dict> result = vt::VTSNMPController().getDeviceInformationsWithObjectIDs(
      objectIDs, types, arguments[*host], connectionError);
  if (!result) {
    std::fprintf(stderr, "%s\n", connectionError ? "connection error" : "no result");
    return 1;
  }
  std::fputs(vt::toXmlPlist(*result).c_str(), stdout);
  return 0;
}

int set(const std::vector<std::string>& arguments) {
  Options options;
  std::optional<std::size_t> host = parseOptions(arguments, true, options);
  if (!host) return 2;
  if (arguments.size() != *host + 4) return usageError("snmp set needs HOST OID TYPE VALUE");
  const std::string& objectID = arguments[*host + 1];
  std::optional<int> type = numberOf<int>(arguments[*host + 2]);
  const std::string& text = arguments[*host + 3];
  if (!type) return usageError("TYPE must be a number");
  if (!isObjectID(objectID)) return usageError("not an object identifier: " + objectID);
  std::optional<vt::Value> value = vt::Value(text);
  if (*type == 1) {
    std::optional<std::int32_t> number = numberOf<std::int32_t>(text);
    if (!number) return usageError("an integer VALUE is needed for TYPE 1");
    value = vt::Value(*number);
  }
  bool accepted = vt::VTSNMPController().setDeviceInformationsWithObjectID(
      objectID, *type, value, arguments[*host], options.tries);
  std::puts(accepted ? "accepted" : "refused");
  return accepted ? 0 : 1;
}

int snmp(const std::vector<std::string>& arguments) {
  if (!arguments.empty() && arguments[0] == "get") return get(arguments);
  if (!arguments.empty() && arguments[0] == "set") return set(arguments);
  return usageError("snmp get|set ...");
}

const Registration registration(
    "snmp",
    "snmp get [--partner] HOST OID:TYPE... | snmp set [--partner] [--tries N] HOST OID TYPE VALUE",
    snmp);

}  // namespace
}  // namespace vtdiag
