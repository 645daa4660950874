#pragma once
// The LumoraOSX program's whole run: the backends of the bundle's "Platform" resource, the
// QApplication with the GUI run loop, one running copy per user, the navigator's life cycle and
// the event loop. Returns the program's exit status.

#include <QWidget>
#include <functional>

namespace vt {

// shown, when given, runs once the first screen's window has been shown, before the event loop.
int runLumoraOSX(int argc, char** argv, const std::function<void(QWidget& window)>& shown = {});

}  // namespace vt
