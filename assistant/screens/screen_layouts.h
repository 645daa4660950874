#pragma once
// The screens' layouts: the Qt Designer forms of media/resources/LumoraOSX, compiled into the
// program by uic, found by the screen's name.

#include <QWidget>
#include <string>

namespace vt {

// Fills form with the layout's controls (form takes the layout's top-level properties).
using LayoutSetup = void (*)(QWidget* form);

// The layout of that name; nullptr when there is none.
LayoutSetup screenLayout(const std::string& name);

}  // namespace vt
