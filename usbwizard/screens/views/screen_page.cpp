/*
 * Supplies the shared building blocks of the screens: a page with its bold heading, plain-text
 * labels, value rows and images. A screen makes its page first, then adds its own widgets to the
 * returned rows layout.
 */
#include "usbwizard/screens/views/screen_page.h"

#include <string>

#include "foundation/bundle.h"

namespace vt {

QLabel* TAVOMakeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QLabel* TAVOAddValueRow(QFormLayout& form, const QString& label, const char* objectName,
                        QWidget* parent) {
  QLabel* value = TAVOMakeLabel({}, parent);
  value->setObjectName(objectName);
  form.addRow(TAVOMakeLabel(label, parent), value);
  return value;
}

TAVOScreenPage TAVOMakeScreenPage(const QString& heading) {
  // Made without a parent, so the receiver of the page must take ownership; the labels and layouts
  // below belong to it.
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  QLabel* title = TAVOMakeLabel(heading, widget);
  title->setObjectName("heading");
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  layout->addWidget(title);
  layout->addSpacing(8);
  auto* rows = new QVBoxLayout;
  layout->addLayout(rows, 1);
  return {widget, rows};
}

QPixmap TAVOResourceImage(std::string_view fileName) {
  // Splits at the last dot: "adhoc.gif" gives "adhoc" and "gif". A name with no dot yields a null
  // pixmap.
  const std::size_t dot = fileName.rfind('.');
  if (fileName.empty() || dot == std::string_view::npos) return {};
  const std::string path = Bundle::main().pathForResource(std::string(fileName.substr(0, dot)),
                                                          std::string(fileName.substr(dot + 1)));
  return path.empty() ? QPixmap() : QPixmap(QString::fromStdString(path));
}

}  // namespace vt
