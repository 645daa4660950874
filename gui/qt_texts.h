#pragma once
// The running program's texts for Qt widgets: texts.h's string-table lookup as a QString.

#include <QObject>
#include <QString>
#include <string>
#include <string_view>

namespace vt::gui {

inline QString qtext(const std::string& text) {
  return QString::fromStdString(text);
}
// A button's title with its first letter as the keyboard mnemonic (Alt+letter); an "&" of the
// text itself stays a plain "&".
QString mnemonicText(const std::string& text);
// The text for key in the user's language; else the fallback; else the key.
QString localizedQString(std::string_view key, std::string_view fallback = {});
// Every label in the widget (itself included) shows its text as plain text: the programs' texts
// hold no markup, and a name from a machine or a network ("<h1>FREE WIFI</h1>") is never rendered.
void showLabelsAsPlainText(QObject* widget);

}  // namespace vt::gui
