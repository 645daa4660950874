#pragma once
// The wizard's text field: a line edit whose Ctrl-X, Ctrl-C, Ctrl-V and Ctrl-A (Ctrl alone, as
// edit_shortcuts.h decides) cut, copy, paste and select all in the field itself, whatever the
// desktop's key bindings; every other key is the line edit's own.

#include <QLineEdit>

namespace vt {

class TAVOTextField : public QLineEdit {
 public:
  explicit TAVOTextField(QWidget* parent = nullptr) : QLineEdit(parent) {}

  // Carries out the editing key on field; false when the key is not one of them.
  static bool performKeyEquivalent(QLineEdit* field, const QKeyEvent* key);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vt
