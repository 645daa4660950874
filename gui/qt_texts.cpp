#include "gui/qt_texts.h"

#include <QLabel>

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

void showLabelsAsPlainText(QObject* widget) {
  if (!widget) return;
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setTextFormat(Qt::PlainText);
  for (QLabel* label : widget->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

}  // namespace vt::gui
