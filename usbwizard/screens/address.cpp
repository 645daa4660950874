/*
 * Turns twelve typed octets into three dotted addresses. Each edit is adjusted and stored in the
 * fields, and leaving the screen reads them back in groups of four.
 */
#include "usbwizard/screens/address.h"

#include <charconv>

namespace vt {
namespace {

int octet(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  int n = 0;
  // Parsing stops at the first non-digit and leaves n alone when there is none, so "12x" gives 12
  // and "x" gives 0.
  std::from_chars(text.data() + start, text.data() + text.size(), n);
  return n;
}

}  // namespace

TAVOAddressFields::Edit TAVOAddressFields::onTextChange(std::size_t field,
                                                        const std::string& text) {
  Edit edit{text, std::nullopt};
  if (field >= kFieldCount) return edit;
  const int n = octet(text);
  // With 99 the focus stays, 100 moves it on, and 300 becomes "255" and moves it too. From field
  // 11 it moves to 12, which is kNextButton.
  if (n >= 100) {
    if (n >= 256) edit.text = "255";
    edit.moveFocusTo = field + 1;
  }
  fields[field] = edit.text;
  return edit;
}

bool TAVOAddressFields::isAllControlHasValue() const {
  for (const std::string& f : fields) {
    if (f.find_first_not_of(' ') == std::string::npos) return false;
  }
  return true;
}

void TAVOAddressFields::onShiftOut(TAVOSettingInfo& settings) const {
  TAVOUserSettings& u = settings.userSettings;
  u.isStaticIP = isAllEnable;
  // Cleared before the early return, so an automatic choice leaves no earlier static addresses in
  // the record.
  u.IPAddress.clear();
  u.subnetMask.clear();
  u.gateway.clear();
  if (!isAllEnable) return;
  auto address = [this](std::size_t first) {
    return std::to_string(octet(fields[first])) + "." + std::to_string(octet(fields[first + 1])) +
           "." + std::to_string(octet(fields[first + 2])) + "." +
           std::to_string(octet(fields[first + 3]));
  };
  u.IPAddress = address(0);
  u.subnetMask = address(4);
  u.gateway = address(8);
}

}  // namespace vt
