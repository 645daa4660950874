/*
 * Turns the program's texts into QStrings for widgets.
 */
#include "gui/qt_texts.h"

#include "gui/texts.h"

namespace vt::gui {

QString mnemonicText(const std::string& text) {
  QString title = qtext(text);
  // Doubled before the mnemonic mark is added: "R&D" becomes "&R&&D".
  title.replace("&", "&&");
  return title.isEmpty() ? title : "&" + title;
}

QString localizedQString(std::string_view key, std::string_view fallback) {
  return qtext(localizedString(key, fallback));
}

}  // namespace vt::gui
