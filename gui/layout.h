#pragma once
// Window layouts: Qt Designer forms in the program's Resources folder, loaded by name.

#include <QWidget>
#include <string>

namespace vt::gui {

// The path of the layout NAME.ui in the main bundle's resources; empty when there is none.
std::string layoutPath(const std::string& name);
// The first top-level widget of the layout, made a child of parent; nullptr when the layout is
// missing or cannot be read.
QWidget* loadLayout(const std::string& name, QWidget* parent);

}  // namespace vt::gui
