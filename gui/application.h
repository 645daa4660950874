#pragma once
// Hiding and activating the program as a whole.

#include <QWidget>

namespace vt::gui {

// Hides every visible top-level window of the program and remembers them.
void hideApplication();
// Shows the windows hidden by hideApplication again.
void unhideApplication();
bool isApplicationHidden();
// Moves window so that its centre is over the centre of the other window (its frame included).
void centreOver(QWidget* window, const QWidget* over);
// Brings the program ahead of other programs with window key and in front.
void activateApplication(QWidget* window);

}  // namespace vt::gui
