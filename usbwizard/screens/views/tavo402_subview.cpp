/*
 * Lets the user choose between an automatic and a static address and edits the static one as
 * twelve octet fields. The widgets only display: mFields holds the values and decides on
 * corrections, focus moves and Next, while the handlers here pass events to it and apply its
 * answers. It is loaded from the settings on entry and written back on leaving.
 */
#include "usbwizard/screens/views/tavo402_subview.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/views/screen_page.h"
#include "usbwizard/window/tavo_text_field.h"

namespace vt {
namespace {

constexpr const char* kFieldNames[] = {"IPAddress", "subnetMask", "gateway"};
constexpr std::string_view kLabelKeys[] = {"WS04000060", "WS04000070", "WS04000080"};

}  // namespace

QWidget* TAVO402Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS04000020"));
  QWidget* w = page.widget;
  mAutomatic = new QRadioButton(window().text("WS04000030"), w);
  mAutomatic->setObjectName("automaticAddress");
  mStatic = new QRadioButton(window().text("WS04000050"), w);
  mStatic->setObjectName("staticAddress");
  auto* group = new QButtonGroup(w);
  group->addButton(mAutomatic);
  group->addButton(mStatic);
  mAutomatic->setChecked(true);
  page.layout->addWidget(mAutomatic);
  page.layout->addWidget(mStatic);

  auto* grid = new QGridLayout;
  grid->setColumnMinimumWidth(0, 24);
  // Up to three digits per octet; a number above 255 becomes 255 as it is typed.
  const QRegularExpression digits("[0-9]{0,3}");
  for (std::size_t line = 0; line < 3; ++line) {
    mLabels[line] = TAVOMakeLabel(window().text(kLabelKeys[line]), w);
    grid->addWidget(mLabels[line], static_cast<int>(line), 1);
    for (std::size_t octet = 0; octet < 4; ++octet) {
      // Fields are numbered line by line: the last octet of the gateway is 2 * 4 + 3 = 11. mFields
      // uses the same numbering.
      const std::size_t field = line * 4 + octet;
      auto* edit = new TAVOTextField(w);
      edit->setObjectName(QString("%1%2").arg(kFieldNames[line]).arg(octet + 1));
      edit->setValidator(new QRegularExpressionValidator(digits, edit));
      edit->setMaxLength(3);
      edit->setAlignment(Qt::AlignRight);
      edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0000") + 12);
      mEdits[field] = edit;
      // Octets sit in columns 2, 4, 6 and 8, with the dots in 3, 5 and 7 between them.
      const int column = 2 + static_cast<int>(octet) * 2;
      if (octet > 0) grid->addWidget(new QLabel(".", w), static_cast<int>(line), column - 1);
      grid->addWidget(edit, static_cast<int>(line), column);
      // textEdited reports the user's typing only, so the setText in onTextChange does not call
      // the handler again.
      QObject::connect(edit, &QLineEdit::textEdited, w, [this, field] { onTextChange(field); });
    }
  }
  grid->setColumnStretch(10, 1);
  if (mLabels[0]) mLabels[0]->setBuddy(mEdits[0]);
  page.layout->addLayout(grid);
  page.layout->addStretch(1);

  // One connection serves both choices: the group is exclusive, so choosing the automatic button
  // unchecks this one and arrives as false.
  QObject::connect(mStatic, &QRadioButton::toggled, w, [this](bool on) { setIPStatic(on); });
  return w;
}

void TAVO402Subview::onShiftIn() {
  view();
  mFields.onShiftIn(window().settingInfo());
  {
    // Without the blocker, restoring the choice would run setIPStatic as if the user had clicked,
    // and queue a focus change of its own.
    const QSignalBlocker blocker(mStatic);
    (mFields.isAllEnable ? mStatic : mAutomatic)->setChecked(true);
  }
  setAllEnable(mFields.isAllEnable);
  if (mFields.isAllEnable) {
    mEdits[0]->setFocus();
  } else {
    mAutomatic->setFocus();
  }
  setNextEnabled(mFields.nextEnabled());
}

void TAVO402Subview::setIPStatic(bool isStatic) {
  mFields.setIPStatic(isStatic);
  setAllEnable(isStatic);
  // After the selector's own key handling, which keeps the focus on the chosen button.
  if (isStatic) QTimer::singleShot(0, mEdits[0], [edit = mEdits[0]] { edit->setFocus(); });
  setNextEnabled(mFields.nextEnabled());
}

void TAVO402Subview::setAllEnable(bool enable) {
  for (QLineEdit* edit : mEdits) edit->setEnabled(enable);
  for (QLabel* label : mLabels) label->setEnabled(enable);
}

void TAVO402Subview::onTextChange(std::size_t field) {
  const QString typed = mEdits[field]->text();
  const TAVOAddressFields::Edit edit = mFields.onTextChange(field, typed.toStdString());
  const QString shown = QString::fromStdString(edit.text);
  // Written back only when corrected, as setText moves the cursor to the end. Typing 300 shows
  // 255.
  if (shown != typed) mEdits[field]->setText(shown);
  if (edit.moveFocusTo) makeNextControlFirstresponder(*edit.moveFocusTo);
  setNextEnabled(mFields.nextEnabled());
}

void TAVO402Subview::makeNextControlFirstresponder(std::size_t target) {
  // An index past the last field means the Next button.
  if (target < mEdits.size()) {
    mEdits[target]->setFocus();
    mEdits[target]->selectAll();
  } else {
    window().focusNextButton();
  }
}

void TAVO402Subview::onShiftOut() {
  mFields.onShiftOut(window().settingInfo());
}

}  // namespace vt
