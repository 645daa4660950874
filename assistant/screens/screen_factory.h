#pragma once
// Screens by name. To add a screen: write its class (derived from Screen, named like its
// layout), add its layout to media/resources/LumoraOSX/, and list it in screen_factory.cpp.

#include <memory>
#include <string>

#include "assistant/screens/screen.h"

namespace vt {

// The screen of that class name with its layout loaded; nullptr for an unknown name or a name
// without a layout.
std::unique_ptr<Screen> loadScreen(const std::string& name);

}  // namespace vt
