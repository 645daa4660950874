/*
 * Builds a screen from the layout of its name: a child widget takes the form, a box without
 * margins stretches it over the screen, and awakeFromNib runs last, when outlet() can find the
 * controls.
 */
#include "assistant/screens/screen.h"

#include <QVBoxLayout>

#include "assistant/screens/screen_layouts.h"

namespace vt {

Screen::Screen(std::string layoutName) : layoutName_(std::move(layoutName)) {
  setObjectName(QString::fromStdString(layoutName_));
}

bool Screen::loadLayout() {
  LayoutSetup setUp = screenLayout(layoutName_);
  if (!setUp) return false;
  auto* form = new QWidget(this);
  setUp(form);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(form);
  awakeFromNib();
  return true;
}

}  // namespace vt
