#pragma once
// The wizard's dialogs as Qt windows, built from their content (dialogs.h): kTAVOCancelDialog to
// kTAVOInvalidKeyDialog and kTAVONoWirelessOptionDialog with their buttons, and the progress dialog
// kTAVOProgressDialog. Escape and the window's close button stand for the button that dismisses
// without acting (the last one of a dialog with two, the only one otherwise); the progress dialog
// cannot be dismissed.

#include <QDialog>
#include <QString>
#include <functional>
#include <string_view>

#include "usbwizard/window/dialogs.h"

class QAbstractButton;

namespace vt {

// Texts by key (the window's string table) for the dialogs.
using TAVOTextLookup = std::function<QString(std::string_view key)>;

// The text of parts: each key's text followed by its literal.
QString TAVOJoinText(const TAVOText& parts, const TAVOTextLookup& text);

class TAVODialogWindow : public QDialog {
 public:
  // networkName fills the label of kTAVOUnencryptedDialog.
  TAVODialogWindow(TAVODialog dialog, const TAVODialogContent& content,
                   const TAVOTextLookup& text, const QString& networkName, QWidget* parent);

  TAVODialog dialog() const { return mDialog; }
  // How the dialog ended: the outcome of the button pressed, or of the dismissing button.
  TAVODialogOutcome outcome() const { return mOutcome; }
  // The dialog's buttons, left to right.
  const std::vector<QAbstractButton*>& buttons() const { return mButtons; }
  // The shown text (title, subtitle, label and body), for tests and the test control.
  QString shownText() const;

  void reject() override;

 private:
  TAVODialog mDialog;
  TAVODialogOutcome mOutcome = TAVODialogOutcome::BackToWizard;
  TAVODialogOutcome mDismissOutcome = TAVODialogOutcome::BackToWizard;
  std::vector<QAbstractButton*> mButtons;
  QString mShownText;
};

// kTAVOProgressDialog: the waiting text and a busy bar. Only finish() ends it.
class TAVOProgressDialog : public QDialog {
 public:
  TAVOProgressDialog(const TAVODialogContent& content, const TAVOTextLookup& text,
                     QWidget* parent);
  void finish();
  void reject() override {}  // Escape does not end the wait

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool mFinishing = false;
};

}  // namespace vt
