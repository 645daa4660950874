/*
 * Reads and writes device values by OID text. The caller's lists of object ids and information
 * types become a table of requests (name and tag) and columns (key and value function), which is
 * handed to VTSNMPGetWithTableDesc or VTSNMPSetWithTableDesc. Reading makes one call and filters
 * its result, while writing first converts the value and then repeats the set until it succeeds or
 * the tries run out. The tables only borrow memory: arc buffers come from the calling method and
 * column keys point into the list of object ids, so both must outlive the call.
 */
#include "devices/snmp/snmp_controller.h"

#include <array>
#include <charconv>
#include <chrono>
#include <string_view>

#include "devices/snmp/snmp_columns.h"
#include "devices/snmp/snmp_table.h"
#include "foundation/clock.h"
#include "foundation/dictionary_utility.h"
#include "foundation/log.h"

namespace vt {
namespace {

// With a wait of one second after each failed try, a write that never succeeds takes at least five
// seconds.
constexpr int kDefaultTries = 5;
using ArcBuffer = std::array<std::uint16_t, kVTSNMPMaxArcs>;

void logUnknownType() {
  logLine("! Detect Unknown InformationType");
}

// The arc of one part of an OID text: its integer value, 0 when empty or not a number.
std::uint16_t arcOf(std::string_view part) {
  // Parsing stops at the first character that is not part of the number, so "12a" gives 12. Only a
  // part without a leading number gives 0.
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  (void)end;
  return error == std::errc() ? static_cast<std::uint16_t>(value) : 0;
}

// A write of type 1 reads its value as an integer: none is 0, a text must be a decimal number.
std::optional<std::int32_t> integerToWrite(const std::optional<Value>& value) {
  if (!value) return 0;
  if (value->isNumber()) return static_cast<std::int32_t>(value->asInteger().value_or(0));
  const std::string* text = value->asText();
  if (!text) return std::nullopt;
  std::int32_t number = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
  // The whole text must be used up, so "12a" and an empty text are refused, as is a number outside
  // 32 bits, which from_chars reports as an error.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return number;
}

// A write of type 2 needs its value, read as a text (an integer as its decimal digits).
std::optional<std::string> textToWrite(const std::optional<Value>& value) {
  if (!value) return std::nullopt;
  // A text is taken as it is and the integer 42 becomes "42". Any other kind of value is refused.
  if (const std::string* text = value->asText()) return *text;
  if (value->isInteger()) return std::to_string(*value->asInteger());
  return std::nullopt;
}

// Splits the text at every "." into the name; false when it has 256 or more parts.
bool fillName(std::string_view text, oidm& name) {
  // There is one part more than there are dots, so "1.3.6" has 3 and an empty text has one, which
  // becomes arc 0.
  std::size_t parts = 1;
  for (char c : text) parts += c == '.';
  name.count = name.length = static_cast<std::uint16_t>(parts);
  // This check comes before the first write to arcs and keeps the loop below within a buffer of
  // kVTSNMPMaxArcs entries.
  if (parts >= kVTSNMPMaxArcs) {
    logLine("! OID element count is invalid");
    return false;
  }
  if (!name.arcs) return false;
  std::size_t j = 0;
  for (std::size_t start = 0;; ++j) {
    std::size_t dot = text.find('.', start);
    name.arcs[j] = arcOf(
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    // The last part has no dot after it. Leaving here, after storing it, keeps the end of the text
    // from being skipped.
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return true;
}

}  // namespace

// The tag of an information type, or 0 for an unknown one.
std::int32_t VTSNMPController::entryTypeOf(int informationType) const {
  // Type 3 is known only while withByteData_ is set, and it travels as an OCTET STRING just like
  // type 2. The two differ in the column function.
  return informationType == 1                     ? kVTSNMPTagInteger
         : informationType == 2                   ? kVTSNMPTagOctetString
         : informationType == 3 && withByteData_ ? kVTSNMPTagOctetString
                                                  : 0;
}

// Must know the same types as entryTypeOf. A type known to one but not the other would make
// building the table fail.
VTSNMPColumnFunction VTSNMPController::columnFunctionOf(int informationType) const {
  return informationType == 1                     ? VTSNMPColumnInteger
         : informationType == 2                   ? VTSNMPColumnString
         : informationType == 3 && withByteData_ ? VTSNMPColumnData
                                                  : nullptr;
}

int VTSNMPController::makeVtOIDWithObjectIDs(const ObjectIDs& objectIDs,
                                             const InformationTypes& informationTypes,
                                             VtOID* makeVtOID) const {
  return makeVtOIDWithObjectIDs(objectIDs, informationTypes, makeVtOID,
                                static_cast<int>(objectIDs.size()));
}

// Gives each entry its name and tag; the arcs pointers must already be attached. A bad entry does
// not end the loop, so one call logs the unknown types of the whole list before it returns 1. A
// count beyond either list fails as well, and a count below 1 succeeds without looking at the
// array.
int VTSNMPController::makeVtOIDWithObjectIDs(const ObjectIDs& objectIDs,
                                             const InformationTypes& informationTypes,
                                             VtOID* makeVtOID, int countOID) const {
  if (countOID < 1) return 0;
  if (!makeVtOID) return 1;
  int result = 0;
  for (int i = 0; i < countOID; ++i) {
    auto at = static_cast<std::size_t>(i);
    if (at >= objectIDs.size() || !fillName(objectIDs[at], makeVtOID[i].name)) result = 1;
    std::int32_t type = at < informationTypes.size() ? entryTypeOf(informationTypes[at]) : 0;
    if (type == 0) {
      logUnknownType();
      result = 1;
    }
    makeVtOID[i].type = type;
  }
  return result;
}

int VTSNMPController::makeVtTableColumns(const ObjectIDs& objectIDs,
                                         const InformationTypes& informationTypes,
                                         VtTableColumn* columns, int count) const {
  int result = 0;
  for (int i = 0; i < count; ++i) {
    auto at = static_cast<std::size_t>(i);
    // The key is a borrowed pointer into the caller's text, so the list of object ids must not
    // change or go away while the columns are in use.
    columns[i].key = at < objectIDs.size() ? objectIDs[at].c_str() : nullptr;
    columns[i].valueFunction =
        at < informationTypes.size() ? columnFunctionOf(informationTypes[at]) : nullptr;
    if (!columns[i].valueFunction) {
      logUnknownType();
      result = 1;
    }
  }
  return result;
}

int VTSNMPController::makeVtTableColumnWithObjectIDs(const ObjectIDs& objectIDs,
                                                     const InformationTypes& informationTypes,
                                                     VtTableColumn* makeVtTableColumn) const {
  // A null array is accepted only when there is nothing to store in it.
  if (!makeVtTableColumn) return objectIDs.empty() ? 0 : 1;
  return makeVtTableColumns(objectIDs, informationTypes, makeVtTableColumn,
                            static_cast<int>(objectIDs.size()));
}

int VTSNMPController::makeVtTableColumnWithObjectIDs(const ObjectIDs& objectIDs,
                                                     const InformationTypes& informationTypes,
                                                     VtTableColumn* makeVtTableColumn,
                                                     int count) const {
  if (count < 1) return 0;
  if (!makeVtTableColumn) return 1;
  return makeVtTableColumns(objectIDs, informationTypes, makeVtTableColumn, count);
}

// Fills the entries first and the columns second, using the arrays the caller has attached to the
// descriptor. When an entry fails, the count stays as it was and the columns are not touched.
int VTSNMPController::makeVtTableDescWithObjectIDs(const ObjectIDs& objectIDs,
                                                   const InformationTypes& informationTypes,
                                                   VtTableDesc& makeVtTableDesc,
                                                   int countOID) const {
  if (int result =
          makeVtOIDWithObjectIDs(objectIDs, informationTypes, makeVtTableDesc.entries, countOID)) {
    return result;
  }
  // A negative count is treated as an empty table, matching makeVtOIDWithObjectIDs, which accepts
  // it with 0.
  int count = countOID < 1 ? 0 : countOID;
  if (count > 0 && !makeVtTableDesc.columns) return 1;
  makeVtTableDesc.count = count;
  return makeVtTableColumns(objectIDs, informationTypes, makeVtTableDesc.columns, count);
}

int VTSNMPController::makeVtTableDescWithObjectIDs(const ObjectIDs& objectIDs,
                                                   const InformationTypes& informationTypes,
                                                   VtTableDesc& makeVtTableDesc) const {
  return makeVtTableDescWithObjectIDs(objectIDs, informationTypes, makeVtTableDesc,
                                      static_cast<int>(objectIDs.size()));
}

// Gives a result only when the whole request succeeds; one bad id, one unknown type or an error
// from the device means no dictionary at all. When the arguments are refused or the table cannot
// be built, connectionErrorStatus is left unchanged, so the caller should set it beforehand.
std::optional<Dict> VTSNMPController::getDeviceInformationsWithObjectIDs(
    const std::optional<ObjectIDs>& objectIDs,
    const std::optional<InformationTypes>& informationTypes,
    const std::optional<std::string>& ipAddress, std::uint8_t& connectionErrorStatus) const {
  if (!objectIDs || !informationTypes || !ipAddress) return std::nullopt;
  if (objectIDs->size() != informationTypes->size()) return std::nullopt;

  std::size_t n = objectIDs->size();
  // The three vectors get their final size here and are not resized later, so the pointers stored
  // in entries and table stay valid through the request.
  std::vector<VtOID> entries(n);
  std::vector<ArcBuffer> arcs(n);
  std::vector<VtTableColumn> columns(n);
  for (std::size_t i = 0; i < n; ++i) entries[i].name.arcs = arcs[i].data();
  VtTableDesc table{entries.data(), 0, columns.data()};
  if (makeVtTableDescWithObjectIDs(*objectIDs, *informationTypes, table, static_cast<int>(n)) !=
      0) {
    return std::nullopt;
  }

  // Both start at 1, not 0, so a request that returns without setting them counts as failed.
  std::int32_t errorStatus = 1;
  std::int32_t errorIndex = 1;
  std::optional<Dict> result = VTSNMPGetWithTableDesc(
      table, ipAddress->c_str(), connectionErrorStatus, &errorStatus, &errorIndex);
  if (connectionErrorStatus != 0 || !result || errorStatus != 0 || errorIndex != 0)
    return std::nullopt;
  // These two entries describe the connection and not a requested id. Without them the caller
  // finds only the values of the columns.
  result->erase("Connection");
  result->erase("IPaddress");
  return result;
}

std::optional<Value> VTSNMPController::getDeviceInformationWithObjectID(
    const std::optional<std::string>& objectID, std::optional<int> informationType,
    const std::optional<std::string>& ipAddress, std::uint8_t& connectionErrorStatus) const {
  if (!objectID || !informationType || !ipAddress) return std::nullopt;
  // Runs the list version with one id and one type, so the same checks apply. An id missing from
  // its result gives no value.
  std::optional<Dict> result = getDeviceInformationsWithObjectIDs(
      ObjectIDs{*objectID}, InformationTypes{*informationType}, ipAddress, connectionErrorStatus);
  const Value* value = result ? VTCFDictionaryUtilityGetValue(*result, *objectID) : nullptr;
  if (!value) return std::nullopt;
  return *value;
}

// Converts the value once, then builds the table and sends the set on each try. Any failure gives
// false; the connection error of a try is not passed on.
bool VTSNMPController::setDeviceInformationsWithObjectID(
    const std::optional<std::string>& objectID, int informationType,
    const std::optional<Value>& setValue, const std::optional<std::string>& ipAddress,
    int tryNum) const {
  if (!objectID || !ipAddress) return false;

  // The value to write; without one the table is refused on every try.
  Dict values;
  // Stays 0 when the type is unknown or the value does not convert. entryTypeOf then gives 0, the
  // table is refused and nothing is sent, yet the waits between tries still happen.
  int tableType = 0;
  if (informationType == 2) {
    if (std::optional<std::string> text = textToWrite(setValue)) {
      // The text is stored as data, the same form a type 3 value has, while type 1 stores a
      // number.
      VTCFDictionaryUtilityAddDataFromString(values, *objectID, *text);
      tableType = 2;
    }
  } else if (informationType == 1) {
    if (std::optional<std::int32_t> number = integerToWrite(setValue)) {
      VTCFDictionaryUtilityAddValue(values, *objectID, Value(*number));
      tableType = 1;
    }
  } else if (informationType == 3 && withByteData_ && setValue && setValue->asData()) {
    VTCFDictionaryUtilityAddValue(values, *objectID, *setValue);
    tableType = 3;
  }
  if (tryNum < 1) return false;

  const ObjectIDs objectIDs{*objectID};  // the column key points into it
  const InformationTypes informationTypes{tableType};
  for (int attempt = 0; attempt < tryNum; ++attempt) {
    ArcBuffer arcs{};
    VtOID entry;
    entry.name.arcs = arcs.data();
    VtTableColumn column;
    VtTableDesc table{&entry, 0, &column};
    // The descriptor starts with a count of 0 and gets 1 from this call, the size of objectIDs.
    if (makeVtTableDescWithObjectIDs(objectIDs, informationTypes, table) == 0) {
      std::uint8_t connectionError = 0;
      if (VTSNMPSetWithTableDesc(table, ipAddress->c_str(), connectionError, values)) return true;
    }
    // Reached after a refused table as well as after a failed set, and also after the last try.
    // Success returns above without waiting.
    clock().sleepFor(std::chrono::seconds(1));
  }
  return false;
}

bool VTSNMPController::setDeviceInformationsWithObjectID(
    const std::optional<std::string>& objectID, int informationType,
    const std::optional<Value>& setValue, const std::optional<std::string>& ipAddress) const {
  return setDeviceInformationsWithObjectID(objectID, informationType, setValue, ipAddress,
                                           kDefaultTries);
}

}  // namespace vt
