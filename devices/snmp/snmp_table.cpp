/*
 * Turns a table description into one SNMP exchange and its reply into a dictionary, with a second
 * try when the first gives none. Each try builds a new Attempt on the stack: begin checks the
 * table and attaches names, the get or set path prepares the value buffers, exchange sends and
 * matches the request-id, and collect runs the column functions. The request record is overwritten
 * by the reply, so what must outlive the exchange is kept apart from it.
 */
#include "devices/snmp/snmp_table.h"

#include <algorithm>
#include <cstring>

#include "devices/snmp/snmp_codec.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/snmp_transact.h"
#include "foundation/dictionary_utility.h"

namespace vt {
namespace {

// Text is cut to this many octets, whereas longer data is refused.
constexpr std::size_t kMaxTextOctets = kVTSNMPValueAreaSize - 1;

// The working storage of one attempt, on the calling thread's stack. The reply's names are
// decoded into copies of the table's names, which take them only from an accepted reply.
struct Attempt {
  // Its bindings point into the arrays below, so an Attempt must stay where it was built; a copy
  // would still refer to the original. The arcs alone take 20 * 256 * 2 = 10240 bytes of stack.
  VTSNMPPdu pdu;
  std::uint8_t valueArea[kVTSNMPValueAreaSize];
  VTSNMPOctetBuffer descriptors[kVTSNMPOctetDescriptorCount];
  oidm names[kVTSNMPMaxBindings];
  std::uint16_t arcs[kVTSNMPMaxBindings][kVTSNMPMaxArcs];
};

// Guards the fixed arrays of Attempt. An arc count above the limit passes here because begin
// clamps it; an empty table may have null arrays.
bool isUsable(const VtTableDesc& table) {
  if (table.count < 0 || table.count > kVTSNMPMaxBindings) return false;
  if (table.count > 0 && (!table.entries || !table.columns)) return false;
  for (std::int32_t i = 0; i < table.count; ++i) {
    if (table.entries[i].name.length > kVTSNMPMaxArcs) return false;
  }
  return true;
}

// Sends the request under a fresh request-id; false when the exchange failed or the reply
// answers another request. Only an accepted reply's names are decoded over the table's.
bool exchange(Attempt& a, VtTableDesc& table, const char* host) {
  // The unsigned cast keeps a negative counter within 32 bits: -1 becomes 4294967295 and is not
  // sign-extended in the 64-bit field.
  auto requestId = static_cast<std::uint32_t>(VTSNMPTakeRequestId());
  a.pdu.requestId = requestId;
  if (VTSNMPTransact(a.pdu, host) != kVTSNMPSuccess || a.pdu.requestId != requestId) return false;
  for (std::int32_t i = 0; i < table.count; ++i) {
    oidm& name = table.entries[i].name;
    name.count = a.names[i].count;
    // Relies on the decoded count staying within the capacity that begin handed over, since the
    // table's own buffer may be no larger.
    if (name.arcs) std::copy_n(a.names[i].arcs, name.count, name.arcs);
  }
  return true;
}

// Runs the column functions in order; a failing one drops what was gathered before it.
std::optional<Dict> collect(const VtTableDesc& table, const VTSNMPPdu& pdu, const char* host) {
  if (table.count == 0) return std::nullopt;
  std::optional<Dict> result;
  for (std::int32_t i = 0; i < table.count; ++i) {
    // Starts afresh after a failed column: if the second of three fails, the third is still
    // stored; if the last fails, there is no result and twoAttempts tries again.
    if (!result) result.emplace();
    const VtTableColumn& column = table.columns[i];
    if (column.valueFunction && column.valueFunction(*result, column, pdu.bindings[i], 0) != 0) {
      VTCFDictionaryUtilityRelease(result);
    }
  }
  if (result) {
    VTCFDictionaryUtilityAddString(*result, "Connection", "Network");
    VTCFDictionaryUtilityAddString(*result, "IPaddress", host);
  }
  return result;
}

// Places entry i's value into binding i; false when it is missing, of the wrong kind or too long.
bool placeValue(Attempt& a, std::int32_t i, const VtOID& entry, const Value* value,
                std::size_t& used) {
  VTSNMPVarBind& b = a.pdu.bindings[i];
  VTSNMPOctetBuffer& view = a.descriptors[i];
  // Cannot underflow, as used grows only by sizes already checked against room. With 1400 octets
  // used, room is 100 and a value of 101 is refused.
  auto room = static_cast<std::uint16_t>(kVTSNMPValueAreaSize - used);
  b.type = static_cast<std::uint64_t>(static_cast<std::uint32_t>(entry.type));
  b.octets = &view;
  view = VTSNMPOctetBuffer{0, room, a.valueArea + used};
  if (!value) return false;
  if (entry.type == kVTSNMPTagInteger) {
    std::optional<std::int64_t> number = value->asInteger();
    if (!number) return false;
    // Keeps the low 32 bits, so -1 is stored as 4294967295, the zero-extended form the binding
    // expects.
    b.integer = static_cast<std::uint32_t>(*number);
    return true;
  }
  if (entry.type != kVTSNMPTagOctetString) return false;
  std::string_view bytes;
  if (const Data* data = value->asData()) {
    bytes = {reinterpret_cast<const char*>(data->data()), data->size()};
  } else if (const std::string* text = value->asText()) {
    // The cut comes before the room check: a 1600-octet text becomes 1499 and fits after one used
    // octet, but not after two.
    bytes = std::string_view(*text).substr(0, kMaxTextOctets);
  } else {
    return false;
  }
  if (bytes.size() > room) return false;
  // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
  if (!bytes.empty()) std::memcpy(view.data, bytes.data(), bytes.size());
  view.length = static_cast<std::uint16_t>(bytes.size());
  used += bytes.size();
  return true;
}

// Starts an attempt: the record for the table's entries, their names attached. False when the
// attempt yields nothing at once (a refused table also sets the flag).
bool begin(Attempt& a, VtTableDesc& table, const char* host, std::uint64_t pduType,
           std::uint8_t& connectionError) {
  if (!isUsable(table)) {
    connectionError = 1;
    return false;
  }
  VTSNMPInitPdu(a.pdu, table.count, table.community);
  // A null host ends the attempt with the flag still 0, unlike a refused table.
  if (!host) return false;
  a.pdu.pduType = pduType;
  for (std::int32_t i = 0; i < table.count; ++i) {
    const oidm& name = table.entries[i].name;
    // Covers both the arcs to send and the capacity to decode into, so arcs must be readable up to
    // the larger. With count 5 and length 10, ten are copied but the capacity stays 5.
    std::uint16_t stored = std::min<std::uint16_t>(std::max(name.count, name.length),
                                                   static_cast<std::uint16_t>(kVTSNMPMaxArcs));
    if (name.arcs) std::copy_n(name.arcs, stored, a.arcs[i]);
    a.names[i] = oidm{std::min(name.count, stored), name.length, a.arcs[i]};
    a.pdu.bindings[i].name = &a.names[i];
  }
  return true;
}

std::optional<Dict> getAttempt(VtTableDesc& table, const char* host, std::uint8_t& connectionError,
                               std::int32_t* errorStatus, std::int32_t* errorIndex) {
  Attempt a{};
  if (!begin(a, table, host, kVTSNMPGetRequest, connectionError)) return std::nullopt;
  VTSNMPPdu& pdu = a.pdu;
  for (std::int32_t i = 0; i < table.count; ++i) {
    // Every view starts as the whole area, since the sizes of the reply's values are unknown
    // before it arrives.
    a.descriptors[i] = VTSNMPOctetBuffer{kVTSNMPValueAreaSize, kVTSNMPValueAreaSize, a.valueArea};
    pdu.bindings[i].octets = &a.descriptors[i];
    pdu.bindings[i].integer = 0;
  }
  if (!exchange(a, table, host)) {
    connectionError = 1;
    return std::nullopt;
  }
  if (pdu.errorStatus != 0) {
    // These outputs are untouched when the exchange fails, so an error from the first attempt can
    // remain beside a connectionError of 1 from the second.
    if (errorStatus) *errorStatus = static_cast<std::int32_t>(pdu.errorStatus);
    if (errorIndex) *errorIndex = static_cast<std::int32_t>(pdu.errorIndex);
    return std::nullopt;
  }
  if (errorStatus) *errorStatus = 0;
  if (errorIndex) *errorIndex = static_cast<std::int32_t>(pdu.errorIndex);
  return collect(table, pdu, host);
}

std::optional<Dict> setAttempt(VtTableDesc& table, const char* host, std::uint8_t& connectionError,
                               const Dict& values) {
  Attempt a{};
  if (!begin(a, table, host, kVTSNMPSetRequest, connectionError)) return std::nullopt;
  VTSNMPPdu& pdu = a.pdu;
  std::size_t used = 0;
  for (std::int32_t i = 0; i < table.count; ++i) {
    const char* key = table.columns[i].key;
    // A column without a key counts as a missing value and refuses the whole request.
    const Value* value = key ? VTCFDictionaryUtilityGetValue(values, key) : nullptr;
    if (!placeValue(a, i, table.entries[i], value, used)) {
      connectionError = 1;  // nothing is sent as garbage
      return std::nullopt;
    }
  }
  if (!exchange(a, table, host)) {
    connectionError = 1;
    return std::nullopt;
  }
  if (pdu.errorStatus != 0) return std::nullopt;
  return collect(table, pdu, host);
}

// Only a dictionary ends the loop early, so refused tables and replies with an error-status are
// tried again too.
template <typename Run>
std::optional<Dict> twoAttempts(std::uint8_t& connectionError, Run run) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    connectionError = 0;
    if (std::optional<Dict> result = run()) return result;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Dict> VTSNMPGetWithTableDesc(VtTableDesc& table, const char* host,
                                           std::uint8_t& connectionError, std::int32_t* errorStatus,
                                           std::int32_t* errorIndex) {
  return twoAttempts(connectionError, [&] {
    return getAttempt(table, host, connectionError, errorStatus, errorIndex);
  });
}

std::optional<Dict> VTSNMPSetWithTableDesc(VtTableDesc& table, const char* host,
                                           std::uint8_t& connectionError, const Dict& values) {
  // A Set may reach the device twice, for instance when the first reply is lost, so the values
  // must bear being written again.
  return twoAttempts(connectionError,
                     [&] { return setAttempt(table, host, connectionError, values); });
}

}  // namespace vt
