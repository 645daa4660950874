/*
 * Joins the two sides of a firmware query: the response's first row names the part and the offered
 * version, and the request's rows are searched for the same part to find the machine's version.
 */
#include "assistant/firmware/firmware_offer.h"

#include "assistant/firmware/vt_device_firm_info_getter.h"

namespace vt {

FirmwareOffer firmwareOfferFromRows(std::string toolURL, const VTInfoFirmUpdate& request,
                                    const VTInfoFirmUpdate& response) {
  FirmwareOffer offer;
  offer.toolURL = std::move(toolURL);
  offer.offeredVersion = response.newerVersionInExpandedInfoAtIndex(0);
  std::string part = response.firmIDInExpandedInfoAtIndex(0);
  // Without a part there is nothing to look up; the tool address and offered version already set
  // are still returned.
  if (part.empty()) return offer;
  for (std::int32_t row = 0; row < request.expandedInfoCount(); ++row) {
    if (request.firmIDInExpandedInfoAtIndex(row) != part) continue;
    const Value* version = request.valueOfExpandedInfoAtIndex(row, kFirmVersion);
    // A matching row whose version is missing or not text does not end the search.
    if (const std::string* text = version ? version->asText() : nullptr) {
      offer.currentVersion = *text;
      break;
    }
  }
  return offer;
}

}  // namespace vt
