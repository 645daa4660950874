#pragma once
// The front end through which the assistant reads and writes a machine's settings by SNMP: the
// caller names each object by its dotted OID text and gives its information type (1 INTEGER,
// 2 text); results are keyed by the same OID texts. The controller holds no state; it uses the
// process-wide community setting and request-id counter. Every operation blocks the caller: a
// read that gets no answer takes about 4 seconds, a write with 5 tries about 25 seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/snmp/snmp_records.h"
#include "foundation/value.h"

namespace vt {

class VTSNMPController {
 public:
  using ObjectIDs = std::vector<std::string>;
  using InformationTypes = std::vector<int>;

  VTSNMPController() = default;

  // Fills one entry per OID text into makeVtOID, whose name buffers hold kVTSNMPMaxArcs arcs each.
  // Returns 0, or 1 when any entry was refused (256 or more parts, an unknown information type);
  // the other entries are still filled. The countOID form fills countOID entries; below 1 it
  // fills nothing and returns 0.
  int makeVtOIDWithObjectIDs(const ObjectIDs& objectIDs, const InformationTypes& informationTypes,
                             VtOID* makeVtOID) const;
  int makeVtOIDWithObjectIDs(const ObjectIDs& objectIDs, const InformationTypes& informationTypes,
                             VtOID* makeVtOID, int countOID) const;
  // One column per OID text, keyed by the text itself (valid while the caller's text lives).
  int makeVtTableColumnWithObjectIDs(const ObjectIDs& objectIDs,
                                     const InformationTypes& informationTypes,
                                     VtTableColumn* makeVtTableColumn) const;
  // The same for the first count texts; below 1 it fills nothing and returns 0.
  int makeVtTableColumnWithObjectIDs(const ObjectIDs& objectIDs,
                                     const InformationTypes& informationTypes,
                                     VtTableColumn* makeVtTableColumn, int count) const;
  // Entries, then columns, into the arrays makeVtTableDesc points at; 0 or the first non-zero
  // result.
  int makeVtTableDescWithObjectIDs(const ObjectIDs& objectIDs,
                                   const InformationTypes& informationTypes,
                                   VtTableDesc& makeVtTableDesc, int countOID) const;
  int makeVtTableDescWithObjectIDs(const ObjectIDs& objectIDs,
                                   const InformationTypes& informationTypes,
                                   VtTableDesc& makeVtTableDesc) const;

  // The values of the objects keyed by OID text, or none: a missing argument, lists of different
  // length or a refused table (no traffic), a connection error (connectionErrorStatus 1), an
  // SNMP error in the reply. An object whose value had the wrong type is absent.
  std::optional<Dict> getDeviceInformationsWithObjectIDs(
      const std::optional<ObjectIDs>& objectIDs,
      const std::optional<InformationTypes>& informationTypes,
      const std::optional<std::string>& ipAddress, std::uint8_t& connectionErrorStatus) const;
  std::optional<Value> getDeviceInformationWithObjectID(const std::optional<std::string>& objectID,
                                                        std::optional<int> informationType,
                                                        const std::optional<std::string>& ipAddress,
                                                        std::uint8_t& connectionErrorStatus) const;

  // Writes an integer (type 1), a text (type 2) or, where enabled, byte data (type 3) and tells
  // whether the machine accepted it.
  // Each of tryNum tries that fails is followed by a 1-second wait.
  bool setDeviceInformationsWithObjectID(const std::optional<std::string>& objectID,
                                         int informationType, const std::optional<Value>& setValue,
                                         const std::optional<std::string>& ipAddress,
                                         int tryNum) const;
  bool setDeviceInformationsWithObjectID(const std::optional<std::string>& objectID,
                                         int informationType, const std::optional<Value>& setValue,
                                         const std::optional<std::string>& ipAddress) const;

 protected:
  // With withByteData, information type 3 is byte data: an OCTET STRING entry kept as its bytes
  // (VTSNMPColumnData) and written from data. The wireless setup wizard's front end uses it.
  explicit VTSNMPController(bool withByteData) : withByteData_(withByteData) {}

 private:
  std::int32_t entryTypeOf(int informationType) const;
  VTSNMPColumnFunction columnFunctionOf(int informationType) const;
  int makeVtTableColumns(const ObjectIDs& objectIDs, const InformationTypes& informationTypes,
                         VtTableColumn* columns, int count) const;

  bool withByteData_ = false;
};

}  // namespace vt
