#pragma once
// A machine on the network as the host sees it: the DNS-SD services it announces (with their TXT
// records) and the SNMP version 1 agent answering for its objects on its address.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt::sim {

struct NetworkServiceModel {
  std::string name;  // "Acme XJ 100"
  std::string type;  // "_pdl-datastream._tcp."
  std::string domain = "local.";
  std::uint16_t port = 9100;
  // TXT entries in record order, "key=value" each.
  std::vector<std::string> txt;

  // The raw record: each entry prefixed with its length (at most 255 bytes each).
  std::vector<std::uint8_t> txtRecord() const;
};

// The firmware the maker's firmware server offers for the machine's model: the part, the version
// shown and the address of the update tool.
struct FirmwareOfferModel {
  std::string id = "MAIN";
  std::string version;
  std::string description;
  std::string jump;
};

class SetupMode;

// One SNMP Set the agent accepted.
struct SNMPSetRecord {
  std::string oid;
  Value value;
};

class NetworkMachine {
 public:
  std::string name;     // how scenarios and the control command name the machine
  std::string address;  // numeric IPv4 address
  std::vector<NetworkServiceModel> services;
  bool announced = true;
  // The agent's objects by dotted OID text: integers or texts (or data for byte strings).
  std::map<std::string, Value> objects;
  std::optional<FirmwareOfferModel> firmwareOffer;
  // The wireless setup mode it starts in (none: it is on its network already).
  std::shared_ptr<SetupMode> setupMode;
  // Whether the agent takes a Set of the object to the value, given the objects as they stand
  // (its type already matches); a refused one gives badValue (3). Unset: every value is taken.
  std::function<bool(const std::string& oid, const Value& value)> acceptsSet;

  // Answers one SNMP message; none for a message that is no SNMP version 1 Get or Set.
  // An object it does not have gives noSuchName (2) for that binding, as version 1 agents do.
  // asked receives one line per binding: "get OID" or "set OID VALUE".
  std::optional<std::vector<std::uint8_t>> answerSNMP(const std::vector<std::uint8_t>& message,
                                                      std::vector<std::string>* asked = nullptr);

  std::vector<SNMPSetRecord> sets();
  std::optional<Value> object(const std::string& oid);
  // The model its firmware objects name (the text of a line MODEL="..."), empty when none does.
  std::string model();

 private:
  std::mutex mutex_;
  std::vector<SNMPSetRecord> sets_;
};

}  // namespace vt::sim
