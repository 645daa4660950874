/*
 * Maps letter keys with their modifiers to editing actions and carries them out on the field. A
 * key passes twice: event() claims it as a shortcut override, then keyPressEvent performs it. Both
 * ask actionFor, so they agree on which keys are taken.
 */
#include "usbwizard/window/tavo_text_field.h"

#include <QKeyEvent>

#include "usbwizard/window/edit_shortcuts.h"

namespace vt {
namespace {

TAVOEditAction actionFor(const QKeyEvent* key) {
  // Qt numbers Key_A to Key_Z without gaps, so the offset gives the letter: Key_C is 2 past Key_A
  // and becomes 'C'.
  if (key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return TAVOEditAction::None;
  const Qt::KeyboardModifiers m = key->modifiers();
  std::uint32_t bits = 0;
  if (m & Qt::ShiftModifier) bits |= kTAVOShift;
  if (m & Qt::ControlModifier) bits |= kTAVOControl;
  if (m & Qt::AltModifier) bits |= kTAVOAlt;
  if (m & Qt::MetaModifier) bits |= kTAVOMeta;
  return TAVOEditActionForKey(static_cast<char>('A' + (key->key() - Qt::Key_A)), bits);
}

}  // namespace

// True means the key was recognized, even if nothing was selected to cut or copy.
bool TAVOTextField::performKeyEquivalent(QLineEdit* field, const QKeyEvent* key) {
  switch (actionFor(key)) {
    case TAVOEditAction::Cut:
      field->cut();
      return true;
    case TAVOEditAction::Copy:
      field->copy();
      return true;
    case TAVOEditAction::Paste:
      field->paste();
      return true;
    case TAVOEditAction::SelectAll:
      field->selectAll();
      return true;
    case TAVOEditAction::None:
      return false;
  }
  return false;
}

bool TAVOTextField::event(QEvent* event) {
  // The field takes its editing keys before any shortcut of the window could.
  if (event->type() == QEvent::ShortcutOverride &&
      actionFor(static_cast<QKeyEvent*>(event)) != TAVOEditAction::None) {
    // Accepting the override makes Qt deliver the key as an ordinary key press, so nothing is
    // edited here.
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void TAVOTextField::keyPressEvent(QKeyEvent* event) {
  if (performKeyEquivalent(this, event)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace vt
