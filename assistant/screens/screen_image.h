#pragma once
// Images of the assistant's resources (NAME.png) shown on image buttons.

#include <QPushButton>
#include <string>

namespace vt {

// Shows the image on the button at its own size, without border or text; false when the
// resources hold no such image.
bool setButtonImage(QPushButton& button, const std::string& imageName);

}  // namespace vt
