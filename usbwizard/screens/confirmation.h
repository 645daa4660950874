#pragma once
// The rows of the confirmation screen: the address, the communication mode, the network name
// and, unless the settings came from the machine's list or the computer, the security methods.

#include <string_view>
#include <vector>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/window/text_part.h"

namespace vt {

struct TAVOConfirmationRow {
  TAVOText label;
  TAVOText value;
  bool operator==(const TAVOConfirmationRow&) const = default;
};

struct TAVOConfirmation {
  std::vector<TAVOConfirmationRow> rows;  // shown, in order
  int layoutRows = 0;                     // the layout's row count (address rows count three)
  bool compactRows = false;               // seven rows or more: the smaller row height
};

TAVOConfirmation TAVOConfirmationRows(const TAVOSettingInfo& settings);

}  // namespace vt
