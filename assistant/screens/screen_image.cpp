#include "assistant/screens/screen_image.h"

#include <QPixmap>

#include "foundation/bundle.h"

namespace vt {

bool setButtonImage(QPushButton& button, const std::string& imageName) {
  QPixmap image(QString::fromStdString(Bundle::main().pathForResource(imageName, "png")));
  if (image.isNull()) return false;
  button.setIcon(QIcon(image));
  button.setIconSize(image.size());
  button.setFlat(true);
  button.setText(QString());
  // Which image the button shows, for those that look at the screen (tests, accessibility).
  button.setProperty("imageName", QString::fromStdString(imageName));
  return true;
}

}  // namespace vt
