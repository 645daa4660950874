/*
 * Judges a proposed edit of a key field and posts the Next button notifications that go with it.
 * An edit of a selection passes at once, while a plain insertion must move the caret one step,
 * keep the length in range and add only accepted characters. No state is kept between calls, so
 * the answer rests on the texts and positions passed in.
 */
#include "assistant/screens/scan_to_key_text_field_formatt.h"

#include <QString>

#include "assistant/screens/notifications.h"
#include "foundation/notification_center.h"

namespace vt {

bool ScanToKeyTextFieldFormatt::checkScanKeyIsCharacter(const std::u16string& inserted) {
  if (inserted.empty()) return false;
  QByteArray utf8 = QString::fromStdU16String(inserted).toUtf8();
  // Outside ASCII each UTF-8 byte is negative as a signed char and so is refused: U+00E9 becomes
  // C3 A9, which reads as -61 and -87.
  for (char byte : utf8) {
    if (!isCharactor(static_cast<signed char>(byte))) return false;
  }
  return true;
}

bool ScanToKeyTextFieldFormatt::isPartialStringValid(const std::u16string& partialString,
                                                     std::size_t proposedSelectedLocation,
                                                     const std::u16string& originalString,
                                                     std::size_t originalSelectedLocation,
                                                     std::size_t originalSelectedLength) {
  (void)originalString;
  if (originalSelectedLength > 0) {
    if (partialString.empty())
      NotificationCenter::defaultCenter().post(kNotificationNextButtonDisable);
    return true;
  }
  // As an unsigned difference, a caret that moved back counts as a large step.
  if (proposedSelectedLocation - originalSelectedLocation > 1) return false;
  if (!checkScanKeyIsLength(partialString)) return false;
  // Keeps the start of the substr below within the text; a start past the end would throw.
  if (proposedSelectedLocation > partialString.size()) return false;
  std::u16string inserted =
      originalSelectedLocation <= proposedSelectedLocation
          ? partialString.substr(originalSelectedLocation,
                                 proposedSelectedLocation - originalSelectedLocation)
          : std::u16string();
  if (!checkScanKeyIsCharacter(inserted)) return false;
  if (proposedSelectedLocation == 1)
    NotificationCenter::defaultCenter().post(kNotificationNextButtonEnable);
  return true;
}

}  // namespace vt
