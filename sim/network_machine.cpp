/*
 * Answers SNMP requests in-process from a table of objects keyed by dotted name, and builds the
 * TXT record of an advertised service. A request is decoded into working storage, checked binding
 * by binding against the table, then turned into its own reply and encoded again. Values of a Set
 * are held back until every binding has passed, so a refused Set changes nothing. One mutex guards
 * the table and the record of accepted sets, and the readers return copies taken under it.
 */
#include "sim/network_machine.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "devices/snmp/snmp_codec.h"
#include "foundation/utf8.h"
#include "sim/hex_text.h"

namespace vt::sim {
namespace {

constexpr std::uint64_t kNoSuchName = 2;
constexpr std::uint64_t kBadValue = 3;

// Gives the form used as key in objects: arcs 1, 3, 6 become "1.3.6".
std::string oidText(const oidm& name) {
  std::string text;
  for (std::uint16_t i = 0; i < name.count; ++i) {
    if (i) text += '.';
    text += std::to_string(name.arcs[i]);
  }
  return text;
}

// The request's working storage: names, octet views and the value area.
struct Message {
  VTSNMPPdu pdu{};
  std::uint16_t arcs[kVTSNMPMaxBindings][kVTSNMPMaxArcs]{};
  oidm names[kVTSNMPMaxBindings]{};
  VTSNMPOctetBuffer views[kVTSNMPMaxBindings]{};
  std::uint8_t area[kVTSNMPValueAreaSize]{};
  // Kept apart from area, so that writing a reply value cannot overwrite octets the request
  // brought in.
  std::uint8_t replyArea[kVTSNMPValueAreaSize]{};
};

// The request's value as the agent keeps it.
std::optional<Value> setValue(const VTSNMPVarBind& b) {
  // The 32 bits are read as signed before widening, so 0xFFFFFFFF is kept as -1. Types other than
  // integer and octet string give none, which a Set answers with kBadValue.
  if (b.type == kVTSNMPTagInteger)
    return Value(static_cast<std::int64_t>(static_cast<std::int32_t>(b.integer)));
  if (b.type == kVTSNMPTagOctetString && b.octets)
    return Value(std::string(reinterpret_cast<const char*>(b.octets->data), b.octets->length));
  return std::nullopt;
}

// A value for the request log: a number, text in quotes, other bytes (a MAC address, a NUL)
// in hexadecimal so that all of them show.
std::string describe(const Value& v) {
  if (auto n = v.isInteger() ? v.asInteger() : std::nullopt) return std::to_string(*n);
  const std::string* text = v.asText();
  if (!text) return "";
  // Bytes above 0x7F stay readable when they form valid UTF-8; a single control byte, even a tab,
  // turns the whole value to hexadecimal.
  bool plain = isValidUTF8(*text) && std::none_of(text->begin(), text->end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
  return plain ? "\"" + *text + "\"" : "hex " + hexText(*text);
}

}  // namespace

std::vector<std::uint8_t> NetworkServiceModel::txtRecord() const {
  std::vector<std::uint8_t> record;
  for (const std::string& entry : txt) {
    // The length has to fit the single byte before each entry, so longer entries are cut at 255.
    // "a=1" becomes 3, 'a', '=', '1'.
    std::size_t n = entry.size() < 255 ? entry.size() : 255;
    record.push_back(static_cast<std::uint8_t>(n));
    record.insert(record.end(), entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return record;
}

std::optional<std::vector<std::uint8_t>> NetworkMachine::answerSNMP(
    const std::vector<std::uint8_t>& bytes, std::vector<std::string>* asked) {
  auto m = std::make_unique<Message>();
  VTSNMPPdu& pdu = m->pdu;
  pdu.bindingCount = kVTSNMPMaxBindings;
  for (int i = 0; i < kVTSNMPMaxBindings; ++i) {
    m->names[i] = oidm{kVTSNMPMaxArcs, 0, m->arcs[i]};
    m->views[i] = VTSNMPOctetBuffer{0, kVTSNMPValueAreaSize, m->area};
    pdu.bindings[i].name = &m->names[i];
    pdu.bindings[i].octets = &m->views[i];
  }
  // Undecodable input and versions other than 0 (SNMPv1) get no reply at all, not an error reply.
  if (VTSNMPDecodePdu(pdu, bytes.data(), bytes.size()) != kVTSNMPSuccess || pdu.version != 0)
    return std::nullopt;
  if (pdu.pduType != kVTSNMPGetRequest && pdu.pduType != kVTSNMPSetRequest) return std::nullopt;
  std::string community(reinterpret_cast<const char*>(pdu.community), pdu.communityLength);
  // The reply is encoded with this copy, so community must live until VTSNMPEncodePdu returns.
  pdu.community = reinterpret_cast<const std::uint8_t*>(community.data());

  std::lock_guard lock(mutex_);
  bool isSet = pdu.pduType == kVTSNMPSetRequest;
  std::vector<SNMPSetRecord> accepted;
  std::size_t used = 0;
  for (std::uint64_t i = 0; i < pdu.bindingCount; ++i) m->names[i].length = m->names[i].count;
  for (std::uint64_t i = 0; i < pdu.bindingCount && pdu.errorStatus == 0; ++i) {
    VTSNMPVarBind& b = pdu.bindings[i];
    std::string oid = oidText(m->names[i]);
    std::optional<Value> sent = isSet ? setValue(b) : std::nullopt;
    // Noted before the lookup, so a refused name is listed too, while the bindings after it are
    // not.
    if (asked)
      asked->push_back((isSet ? "set " : "get ") + oid + (sent ? " " + describe(*sent) : ""));
    auto found = objects.find(oid);
    if (found == objects.end()) {
      pdu.errorStatus = kNoSuchName;
      // The index counts from 1: a failure in the first binding reports 1.
      pdu.errorIndex = i + 1;
      break;
    }
    if (isSet) {
      const std::optional<Value>& value = sent;
      // A Set cannot change an object between integer and non-integer. acceptsSet runs with mutex_
      // held, the lock that sets(), object() and model() also take.
      if (!value || value->isInteger() != found->second.isInteger() ||
          (acceptsSet && !acceptsSet(oid, *value))) {
        pdu.errorStatus = kBadValue;
        pdu.errorIndex = i + 1;
        break;
      }
      accepted.push_back({oid, *value});
      continue;
    }
    const Value& value = found->second;
    if (std::optional<std::int64_t> number = value.isInteger() ? value.asInteger() : std::nullopt) {
      b.type = kVTSNMPTagInteger;
      b.integer = static_cast<std::uint32_t>(*number);
      continue;
    }
    std::string octets;
    if (const std::string* text = value.asText()) octets = *text;
    if (const Data* data = value.asData()) octets.assign(data->begin(), data->end());
    // used never exceeds the area, so the subtraction cannot wrap: with 10 bytes left, a 16-byte
    // value is cut to 10.
    if (used + octets.size() > kVTSNMPValueAreaSize) octets.resize(kVTSNMPValueAreaSize - used);
    b.type = kVTSNMPTagOctetString;
    m->views[i] = VTSNMPOctetBuffer{static_cast<std::uint16_t>(octets.size()),
                                    static_cast<std::uint16_t>(octets.size()), m->replyArea + used};
    if (!octets.empty()) std::memcpy(m->replyArea + used, octets.data(), octets.size());
    used += octets.size();
  }
  if (isSet && pdu.errorStatus == 0) {
    // Applied in request order, so for a name given twice the last value stays, and both are
    // recorded.
    for (SNMPSetRecord& set : accepted) {
      objects[set.oid] = set.value;
      sets_.push_back(std::move(set));
    }
  }
  // Bindings before the failing one may already hold reply values here. A Set needs no such reset,
  // as the loop leaves its bindings untouched.
  if (pdu.errorStatus != 0 && !isSet) {
    // A refused Get comes back with the bindings as they were sent.
    for (std::uint64_t i = 0; i < pdu.bindingCount; ++i) pdu.bindings[i].type = kVTSNMPTagNull;
  }
  pdu.pduType = kVTSNMPGetResponse;
  std::vector<std::uint8_t> reply(kVTSNMPBufferSize);
  std::uint16_t length = 0;
  if (VTSNMPEncodePdu(pdu, reply.data(), reply.size(), length) != kVTSNMPSuccess)
    return std::nullopt;
  reply.resize(length);
  return reply;
}

std::vector<SNMPSetRecord> NetworkMachine::sets() {
  std::lock_guard lock(mutex_);
  return sets_;
}

std::optional<Value> NetworkMachine::object(const std::string& oid) {
  std::lock_guard lock(mutex_);
  auto found = objects.find(oid);
  if (found == objects.end()) return std::nullopt;
  return found->second;
}

std::string NetworkMachine::model() {
  static const std::string kPrefix = "MODEL=\"";
  std::lock_guard lock(mutex_);
  for (const auto& [oid, value] : objects) {
    const std::string* text = value.asText();
    // The strict size test keeps the prefix's own quote from passing as the closing one.
    // MODEL="ZX-350" has 14 characters, of which 14 - 7 - 1 = 6 are returned.
    if (text && text->size() > kPrefix.size() && text->rfind(kPrefix, 0) == 0 &&
        text->back() == '"')
      return text->substr(kPrefix.size(), text->size() - kPrefix.size() - 1);
  }
  return "";
}

}  // namespace vt::sim
