#pragma once
// The wireless setup wizard's SNMP front end: the assistant's VTSNMPController with information
// type 3 (byte data, an OCTET STRING kept as its bytes) added, the community chosen by maker,
// writes whose type follows the value, and reads made up to five times. Every operation blocks
// the caller and uses the process-wide community setting and request-id counter.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/snmp/snmp_records.h"
#include "foundation/value.h"

namespace vt {

class VTWirelessNetUtility {
 public:
  using ObjectIDs = std::vector<std::string>;
  using InformationTypes = std::vector<int>;

  // The table building of VTSNMPController, with types 2 and 3 both OCTET STRING entries and
  // type 3 kept by VTSNMPColumnData.
  static int makeVtOIDWithObjectIDs(const ObjectIDs& objectIDs,
                                    const InformationTypes& infromationTypes, VtOID* makeVtOID,
                                    int count);
  static int makeVtTableColumnWithObjectIDs(const ObjectIDs& objectIDs,
                                            const InformationTypes& infromationTypes,
                                            VtTableColumn* makeVtTableColumn, int count);
  static int makeVtTableDescWithObjectIDs(const ObjectIDs& objectIDs,
                                          const InformationTypes& infromationTypes,
                                          VtTableDesc& makeVtTableDesc, int count);

  static void setSNMPRWCommunityStringForVTAsIs();
  static void setSNMPRWCommunityStringForOrvo();

  // The type follows the value: a number is an INTEGER, a text its UTF-8 bytes, data its bytes.
  // Any other value is refused on every try. Each failed try is followed by a 1-second wait.
  static bool setDeviceInformationsWithObjectID(const std::optional<std::string>& objectID,
                                                const std::optional<Value>& setValue,
                                                const std::optional<std::string>& ipAddress,
                                                int tryNum);
  static bool setDeviceInformationsWithObjectID(const std::optional<std::string>& objectID,
                                                const std::optional<Value>& setValue,
                                                const std::optional<std::string>& ipAddress);

  // Up to 5 Gets, each after clearing connectionErrorStatus, 1 second apart after a failure;
  // the first answered without error gives the values keyed by OID text. Afterwards the flag
  // tells the outcome of the last Get.
  static std::optional<Dict> getDeviceInformationsWithObjectIDs(
      const std::optional<ObjectIDs>& objectIDs,
      const std::optional<InformationTypes>& informationTypes,
      const std::optional<std::string>& ipAddress, std::uint8_t& connectionErrorStatus);
  // The value when the flag ends clear, else none.
  static std::optional<Value> getDeviceInformationWithObjectID(
      const std::optional<std::string>& objectID, std::optional<int> informationType,
      const std::optional<std::string>& ipAddress, std::uint8_t& connectionErrorStatus);
};

}  // namespace vt
