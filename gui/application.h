#pragma once
// Placing and activating the program's windows.

#include <QWidget>

namespace vt::gui {

// Moves window so that its centre is over the centre of the other window (its frame included).
void centreOver(QWidget* window, const QWidget* over);
// Brings the program ahead of other programs with window key and in front.
void activateApplication(QWidget* window);

}  // namespace vt::gui
