/*
 * Finds a text field's limits by scanning the table for an exact match of both window code and
 * field name.
 */
#include "usbwizard/screens/field_limits.h"

namespace vt {

std::optional<TAVOInputFormatter> TAVOFormatterForField(std::string_view windowCode,
                                                        std::string_view field) {
  for (const TAVOFieldLimit& l : kTAVOFieldLimits) {
    if (l.windowCode == windowCode && l.field == field) {
      return TAVOInputFormatter(l.maxLength, l.formatterType);
    }
  }
  return std::nullopt;
}

}  // namespace vt
