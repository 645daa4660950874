#pragma once
// What the firmware query offers for one machine: the update tool's download address and the two
// versions the firmware screen shows, read from the information rows of the request sent and of
// the response received.

#include <string>

#include "assistant/firmware/vt_info_firm_update.h"

namespace vt {

struct FirmwareOffer {
  std::string toolURL;         // empty when no tool is offered
  std::string currentVersion;  // the machine's version of the offered part; empty when unknown
  std::string offeredVersion;  // the version the server offers; empty when it names none
};

// The offer of the response's first row: its "DisplayVersion" is the version offered, and the
// request row of the same firmware part ("Id") holds the machine's own ("Version").
FirmwareOffer firmwareOfferFromRows(std::string toolURL, const VTInfoFirmUpdate& request,
                                    const VTInfoFirmUpdate& response);

}  // namespace vt
