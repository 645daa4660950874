#pragma once
// What every screen's widget starts with: a page holding the heading line over the screen's own
// rows. Labels are plain text (a text of the string table is never read as markup).

#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <string_view>

namespace vt {

struct TAVOScreenPage {
  QWidget* widget;
  QVBoxLayout* layout;  // the rows below the heading
};
TAVOScreenPage TAVOMakeScreenPage(const QString& heading);

// A label of plain text, wrapped at the page's width.
QLabel* TAVOMakeLabel(const QString& text, QWidget* parent = nullptr);
// A form row showing a value (such as the network name) beside its label; answers the value.
QLabel* TAVOAddValueRow(QFormLayout& form, const QString& label, const char* objectName,
                        QWidget* parent);

}  // namespace vt

namespace vt {

// An image of the program's resources by file name ("adhoc.gif"); a null pixmap when missing.
QPixmap TAVOResourceImage(std::string_view fileName);

}  // namespace vt
