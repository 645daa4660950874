/*
 * Builds the Qt windows for the dialogs out of their content and reports how each one ended. The
 * constructor of TAVODialogWindow looks up the texts, stacks the labels and wires every button to
 * its outcome; the caller reads that outcome after the modal run. The progress dialog works the
 * other way round: the user cannot end it, and it stays until the program calls finish().
 */
#include "usbwizard/window/tavo_dialog_window.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/qt_texts.h"

namespace vt {
namespace {

// The label is created without a parent; adding it to the dialog's layout makes the dialog its
// owner.
QLabel* addLabel(QVBoxLayout* layout, const QString& text, const char* name, bool bold = false) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);  // the network's name is the network's choice
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  layout->addWidget(label);
  return label;
}

}  // namespace

QString TAVOJoinText(const TAVOText& parts, const TAVOTextLookup& text) {
  QString joined;
  for (const TAVOTextPart& part : parts) {
    // A part with an empty key adds only its literal and is not looked up.
    if (!part.key.empty()) joined += text(part.key);
    joined += QString::fromStdString(part.literal);
  }
  return joined;
}

TAVODialogWindow::TAVODialogWindow(TAVODialog dialog, const TAVODialogContent& content,
                                   const TAVOTextLookup& text, const QString& networkName,
                                   QWidget* parent)
    : QDialog(parent), mDialog(dialog) {
  setWindowTitle(text(content.windowTitleKey));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  QStringList shown;
  if (!content.titleKey.empty()) {
    shown << text(content.titleKey);
    addLabel(layout, shown.back(), "dialogTitle", true);
  }
  if (!content.subtitleKey.empty()) {
    shown << text(content.subtitleKey);
    addLabel(layout, shown.back(), "dialogSubtitle");
  }
  if (!content.labelKey.empty()) {
    shown << text(content.labelKey) + " " + networkName;
    addLabel(layout, shown.back(), "dialogLabel");
  }
  shown << TAVOJoinText(content.text, text);
  addLabel(layout, shown.back(), "dialogText");
  // Joined from the same strings the labels got, one line break between them, so it matches what
  // is on screen.
  mShownText = shown.join("\n");

  auto* row = new QHBoxLayout;
  row->addStretch();
  for (std::size_t i = 0; i < content.buttons.size(); ++i) {
    const TAVODialogButton& b = content.buttons[i];
    auto* button = new QPushButton(gui::mnemonicText(text(b.titleKey).toStdString()));
    // The string key serves as object name, which lets a button be found whatever the language of
    // its title.
    button->setObjectName(QString::fromLatin1(b.titleKey.data(), b.titleKey.size()));
    // The first button is the one Enter presses.
    button->setDefault(i == 0);
    button->setAutoDefault(true);
    // The outcome is captured by value because content is only borrowed for the constructor, while
    // the click comes later.
    connect(button, &QPushButton::clicked, this, [this, outcome = b.outcome] {
      mOutcome = outcome;
      // Ends through done() and not reject(), which would overwrite the outcome just stored.
      done(QDialog::Accepted);
    });
    row->addWidget(button);
    mButtons.push_back(button);
  }
  // The last button of the unencrypted-network dialog makes dismissing it mean Abort; without
  // buttons BackToWizard stays.
  if (!content.buttons.empty()) mDismissOutcome = content.buttons.back().outcome;
  // The cancel dialog's dismissing button is its resume button, never the exit.
  if (dialog == TAVODialog::Cancel9901) mDismissOutcome = TAVODialogOutcome::BackToWizard;
  // Gives outcome() a meaningful answer even before a button is pressed.
  mOutcome = mDismissOutcome;
  // Adding the row to the main layout also hands its buttons to the dialog, which deletes them
  // with itself.
  layout->addLayout(row);
  setMinimumWidth(380);
}

// Qt calls this for Escape and for closing a visible dialog, so both ways out report the
// dismissing outcome.
void TAVODialogWindow::reject() {
  mOutcome = mDismissOutcome;
  QDialog::reject();
}

QString TAVODialogWindow::shownText() const {
  return mShownText;
}

TAVOProgressDialog::TAVOProgressDialog(const TAVODialogContent& content,
                                       const TAVOTextLookup& text, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(text(content.windowTitleKey));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  addLabel(layout, TAVOJoinText(content.text, text), "dialogText");
  auto* bar = new QProgressBar;
  bar->setObjectName("progressBar");
  bar->setRange(0, 0);  // busy: moves until the wait ends
  bar->setTextVisible(false);
  layout->addWidget(bar);
  setMinimumWidth(360);
}

void TAVOProgressDialog::finish() {
  // Set before done(), so that a close event from here on is let through by closeEvent.
  mFinishing = true;
  done(QDialog::Accepted);
}

void TAVOProgressDialog::closeEvent(QCloseEvent* event) {
  if (mFinishing) {
    QDialog::closeEvent(event);
  } else {
    // An ignored close event leaves the window open, so the wait goes on.
    event->ignore();
  }
}

}  // namespace vt
