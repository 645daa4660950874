/*
 * Passes table building, Sets and Gets to one shared SNMP controller, turning away Sets and Gets
 * with missing arguments before anything is sent. Sets take their information type from the value
 * and leave repeating to the controller, whereas Gets are repeated here until one gives values
 * with a clear error flag. The single-value read goes through the list read and so inherits its
 * repeats and waits.
 */
#include "wlanwizard/assistant/vt_wireless_net_utility.h"

#include <chrono>

#include "devices/snmp/snmp_controller.h"
#include "devices/snmp/snmp_settings.h"
#include "foundation/clock.h"
#include "foundation/dictionary_utility.h"

namespace vt {
namespace {

constexpr int kDefaultTries = 5;
constexpr int kGetTimes = 5;

// The assistant's controller with byte data as information type 3.
class WirelessController : public VTSNMPController {
 public:
  WirelessController() : VTSNMPController(true) {}
};

const WirelessController& controller() {
  // Built on first use; the language makes that initialisation happen once even when several
  // threads arrive together.
  static const WirelessController instance;
  return instance;
}

// 1 for a number, 2 for a text, 3 for data, 0 for anything else.
int informationTypeOf(const std::optional<Value>& value) {
  if (!value) return 0;
  if (value->isNumber()) return 1;
  if (value->isText()) return 2;
  if (value->isData()) return 3;
  return 0;
}

}  // namespace

int VTWirelessNetUtility::makeVtOIDWithObjectIDs(const ObjectIDs& objectIDs,
                                                 const InformationTypes& infromationTypes,
                                                 VtOID* makeVtOID, int count) {
  return controller().makeVtOIDWithObjectIDs(objectIDs, infromationTypes, makeVtOID, count);
}

int VTWirelessNetUtility::makeVtTableColumnWithObjectIDs(const ObjectIDs& objectIDs,
                                                         const InformationTypes& infromationTypes,
                                                         VtTableColumn* makeVtTableColumn,
                                                         int count) {
  return controller().makeVtTableColumnWithObjectIDs(objectIDs, infromationTypes,
                                                     makeVtTableColumn, count);
}

int VTWirelessNetUtility::makeVtTableDescWithObjectIDs(const ObjectIDs& objectIDs,
                                                       const InformationTypes& infromationTypes,
                                                       VtTableDesc& makeVtTableDesc, int count) {
  return controller().makeVtTableDescWithObjectIDs(objectIDs, infromationTypes, makeVtTableDesc,
                                                   count);
}

void VTWirelessNetUtility::setSNMPRWCommunityStringForVTAsIs() {
  VTSNMPUseDefaultCommunity();
}

void VTWirelessNetUtility::setSNMPRWCommunityStringForOrvo() {
  VTSNMPUseOrvoCommunity();
}

bool VTWirelessNetUtility::setDeviceInformationsWithObjectID(
    const std::optional<std::string>& objectID, const std::optional<Value>& setValue,
    const std::optional<std::string>& ipAddress, int tryNum) {
  if (!objectID || !setValue || !ipAddress) return false;
  // A value that is neither number, text nor data goes on as type 0, so its refusal is left to the
  // controller and does not come from the check above.
  return controller().setDeviceInformationsWithObjectID(objectID, informationTypeOf(setValue),
                                                        setValue, ipAddress, tryNum);
}

bool VTWirelessNetUtility::setDeviceInformationsWithObjectID(
    const std::optional<std::string>& objectID, const std::optional<Value>& setValue,
    const std::optional<std::string>& ipAddress) {
  return setDeviceInformationsWithObjectID(objectID, setValue, ipAddress, kDefaultTries);
}

std::optional<Dict> VTWirelessNetUtility::getDeviceInformationsWithObjectIDs(
    const std::optional<ObjectIDs>& objectIDs,
    const std::optional<InformationTypes>& informationTypes,
    const std::optional<std::string>& ipAddress, std::uint8_t& connectionErrorStatus) {
  if (!objectIDs || !informationTypes || !ipAddress) return std::nullopt;
  // Types pair with object IDs by position, so two IDs with one type cannot be read. Both early
  // returns leave connectionErrorStatus as the caller passed it, so a missing result does not
  // imply a set flag.
  if (objectIDs->size() != informationTypes->size()) return std::nullopt;
  for (int time = 0; time < kGetTimes; ++time) {
    // Cleared on each pass so that an error from the pass before cannot make a good answer look
    // failed.
    connectionErrorStatus = 0;
    std::optional<Dict> result = controller().getDeviceInformationsWithObjectIDs(
        objectIDs, informationTypes, ipAddress, connectionErrorStatus);
    // Values that come with a set flag are dropped, and the Get counts as failed.
    if (result && connectionErrorStatus == 0) return result;
    // The wait also follows the fifth failure, so a device that never answers costs 5 seconds on
    // top of the five Gets.
    clock().sleepFor(std::chrono::seconds(1));
  }
  return std::nullopt;
}

std::optional<Value> VTWirelessNetUtility::getDeviceInformationWithObjectID(
    const std::optional<std::string>& objectID, std::optional<int> informationType,
    const std::optional<std::string>& ipAddress, std::uint8_t& connectionErrorStatus) {
  if (!objectID || !informationType || !ipAddress) return std::nullopt;
  std::optional<Dict> result = getDeviceInformationsWithObjectIDs(
      ObjectIDs{*objectID}, InformationTypes{*informationType}, ipAddress, connectionErrorStatus);
  // The reply is looked up by OID text; one without this OID gives no value, even with the flag
  // clear.
  const Value* value = result ? VTCFDictionaryUtilityGetValue(*result, *objectID) : nullptr;
  if (!value || connectionErrorStatus != 0) return std::nullopt;
  return *value;
}

}  // namespace vt
