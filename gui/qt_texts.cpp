#include "gui/qt_texts.h"

#include "gui/texts.h"

namespace vt::gui {

QString localizedQString(std::string_view key, std::string_view fallback) {
  return qtext(localizedString(key, fallback));
}

}  // namespace vt::gui
