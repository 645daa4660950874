#pragma once
// The base of every screen of the assistant's main window. A screen is a view filled from the
// layout of the same name (screen_layouts.h); the navigator places it in the window's content
// area, calls the operations of its class, and reads the user's choice back when Next is pressed.
// Screens talk back to the navigator only through notifications.

#include <QWidget>
#include <string>

namespace vt {

class Screen : public QWidget {
 public:
  explicit Screen(std::string layoutName);
  // The name of the screen's class, which is also the name of its layout.
  const std::string& layoutName() const { return layoutName_; }
  // Fills the screen from its layout, then calls awakeFromNib(); false when there is no layout
  // of its name (the screen then gives no view).
  bool loadLayout();
  // Records the screen's usage values when the user leaves it with Next; nothing by default.
  virtual void sendLog() {}

 protected:
  // Called once the layout's controls exist.
  virtual void awakeFromNib() {}
  // The layout's control of that object name, or nullptr.
  template <typename T>
  T* outlet(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }

 private:
  std::string layoutName_;
};

}  // namespace vt
