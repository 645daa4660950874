#pragma once
// The decisions of the address screen: twelve octet fields (address, mask, gateway; four
// each), the automatic or static choice, and the addresses leaving writes.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "usbwizard/model/setting_info.h"

namespace vt {

class TAVOAddressFields {
 public:
  static constexpr std::size_t kFieldCount = 12;
  static constexpr std::size_t kNextButton = kFieldCount;  // focus after the last field

  // Entering: the choice from the record; the fields keep what was typed on an earlier visit.
  void onShiftIn(const TAVOSettingInfo& settings) {
    isAllEnable = settings.userSettings.isStaticIP;
  }
  // The selector: static enables the fields.
  void setIPStatic(bool isStatic) { isAllEnable = isStatic; }

  // An edit of one field: a number of 256 or more becomes "255"; from 100 up the focus moves on.
  struct Edit {
    std::string text;                        // what the field shows now
    std::optional<std::size_t> moveFocusTo;  // a field index or kNextButton
  };
  Edit onTextChange(std::size_t field, const std::string& text);

  bool isAllControlHasValue() const;
  bool nextEnabled() const { return !isAllEnable || isAllControlHasValue(); }

  // Leaving: the choice, and the three addresses ("%d.%d.%d.%d") when static, else empty.
  void onShiftOut(TAVOSettingInfo& settings) const;

  bool isAllEnable = false;
  std::array<std::string, kFieldCount> fields;
};

}  // namespace vt
