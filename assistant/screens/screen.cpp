#include "assistant/screens/screen.h"

#include <QVBoxLayout>

#include "gui/layout.h"

namespace vt {

Screen::Screen(std::string layoutName) : layoutName_(std::move(layoutName)) {
  setObjectName(QString::fromStdString(layoutName_));
}

bool Screen::loadLayout() {
  QWidget* form = gui::loadLayout(layoutName_, this);
  if (!form) return false;
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(form);
  awakeFromNib();
  return true;
}

}  // namespace vt
