/*
 * Builds one column of child widgets from a list of content parts and reports the user's input
 * through two optional handlers. The constructor walks the parts once, in order, and a member
 * pointer is set only when its kind of part occurs, so null means that this window lacks it. The
 * name-and-key block comes from addNetworkInfo, and showNetworkKey then switches between its two
 * key fields. shownTexts reads the texts back from the finished widgets, not from the parts.
 */
#include "wlanwizard/windows/content_view.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/bundle.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"

namespace vt {
namespace {

using Kind = ContentPart::Kind;

// Joins the texts of the first two keys with a line break and ignores further keys. A part without
// keys makes at(0) throw std::out_of_range.
std::string partText(const ContentPart& part) {
  std::string text = gui::localizedString(part.keys.at(0));
  if (part.keys.size() > 1) text += "\n" + gui::localizedString(part.keys[1]);
  return text;
}

// The plain format matters for network names: one such as "<b>x" is shown as written and not read
// as markup.
QLabel* wrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

ContentView::ContentView(int code, const WindowContent& content,
                         const std::optional<Dict>& macWiFiInfo, int selectedRow,
                         Handlers handlers, QWidget* parent)
    : QWidget(parent), code_(code), handlers_(std::move(handlers)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  for (const ContentPart& part : content.parts) {
    switch (part.kind) {
      case Kind::Text:
        layout->addWidget(wrappedLabel(gui::qtext(partText(part)), this));
        break;
      case Kind::Choice: {
        // The group is made at the first choice, so a window without choices keeps choices_ null
        // and selectedRow() returns -1.
        if (!choices_) {
          choices_ = new QButtonGroup(this);
          // idClicked reports clicks only, so restoring the selection with setChecked below does
          // not call the handler.
          connect(choices_, &QButtonGroup::idClicked, this, [this](int id) {
            if (handlers_.chosen) handlers_.chosen(id);
          });
        }
        auto* radio = new QRadioButton(gui::localizedQString(part.keys[0]), this);
        // The id counts choices, not parts: Text, Choice, Text, Choice gives the ids 0 and 1. A
        // selectedRow that matches no id, such as -1, leaves every choice unchecked.
        choices_->addButton(radio, row);
        if (row == selectedRow) radio->setChecked(true);
        ++row;
        layout->addWidget(radio);
        if (part.keys.size() > 1) {
          QLabel* note = wrappedLabel(gui::localizedQString(part.keys[1]), this);
          note->setContentsMargins(24, 0, 0, 6);
          layout->addWidget(note);
        }
        break;
      }
      case Kind::CheckBox:
        confirm_ = new QCheckBox(gui::localizedQString(part.keys[0]), this);
        // Unlike idClicked, toggled also fires when code changes the box.
        connect(confirm_, &QCheckBox::toggled, this, [this](bool on) {
          if (handlers_.confirmed) handlers_.confirmed(on);
        });
        layout->addWidget(confirm_);
        break;
      case Kind::Picture: {
        std::string path = Bundle::main().pathForResource(part.keys[0], "png");
        QPixmap picture;
        // A picture that is not found or does not load adds no widget and leaves pictureName_ as
        // it was.
        if (!path.empty() && picture.load(QString::fromStdString(path))) {
          auto* label = new QLabel(this);
          label->setPixmap(picture);
          label->setAlignment(Qt::AlignCenter);
          layout->addWidget(label);
          pictureName_ = part.keys[0];
        }
        break;
      }
      case Kind::NetworkInfo:
        // This call creates networkInfo_, so it has to come before the addWidget that uses it.
        addNetworkInfo(macWiFiInfo);
        layout->addWidget(networkInfo_);
        break;
      case Kind::TargetNetwork: {
        std::string name = macWiFiInfo ? macWiFiInfo->text("SSID")
                                       : gui::localizedString(part.keys[0]);
        QLabel* label = wrappedLabel(gui::qtext(name), this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setContentsMargins(24, 0, 0, 0);
        layout->addWidget(label);
        break;
      }
    }
  }
  // The stretch takes the spare height and keeps the parts together at the top.
  layout->addStretch(1);
}

void ContentView::addNetworkInfo(const std::optional<Dict>& macWiFiInfo) {
  networkInfo_ = new QWidget(this);
  auto* form = new QFormLayout(networkInfo_);
  networkName_ = new QLabel(networkInfo_);
  networkName_->setTextFormat(Qt::PlainText);
  networkName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Both fields hold the same key, one masked and one readable; showing the key swaps their
  // visibility and changes no text.
  hiddenKey_ = new QLineEdit(networkInfo_);
  hiddenKey_->setEchoMode(QLineEdit::Password);
  hiddenKey_->setReadOnly(true);
  clearKey_ = new QLineEdit(networkInfo_);
  clearKey_->setReadOnly(true);
  auto* keys = new QWidget(networkInfo_);
  auto* keysLayout = new QVBoxLayout(keys);
  keysLayout->setContentsMargins(0, 0, 0, 0);
  keysLayout->addWidget(hiddenKey_);
  keysLayout->addWidget(clearKey_);
  showKey_ = new QCheckBox(gui::localizedQString(kNetInfoShowkeyKey), networkInfo_);
  form->addRow(gui::localizedQString(kNetInfoSSIDKey), networkName_);
  form->addRow(gui::localizedQString(kNetInfoNetkeyKey), keys);
  form->addRow(QString(), showKey_);
  connect(showKey_, &QCheckBox::toggled, this, [this](bool on) { showNetworkKey(on); });
  // Without settings the block is still built, so its accessors return real, empty fields, but it
  // stays hidden and shownTexts skips it.
  if (!macWiFiInfo) {
    networkInfo_->setVisible(false);
    return;
  }
  showKey_->setChecked(false);
  networkName_->setText(gui::qtext(macWiFiInfo->text("SSID")));
  hiddenKey_->setText(gui::qtext(macWiFiInfo->text("KeyMaterial")));
  clearKey_->setText(gui::qtext(macWiFiInfo->text("KeyMaterial")));
  // The box starts unchecked, so setChecked(false) above emits no toggled; this direct call is
  // what hides the readable field.
  showNetworkKey(false);
}

void ContentView::showNetworkKey(bool on) {
  if (!clearKey_) return;
  clearKey_->setVisible(on);
  hiddenKey_->setVisible(!on);
  (on ? clearKey_ : hiddenKey_)->setFocus();
}

// -1 stands for both no choices at all and choices with none checked.
int ContentView::selectedRow() const {
  return choices_ ? choices_->checkedId() : -1;
}

std::vector<std::string> ContentView::shownTexts() const {
  std::vector<std::string> texts;
  // Direct children come in creation order, which is also the layout order. The fields inside
  // networkInfo_ are not direct children, so only its network name is listed and the key stays
  // out.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isHidden()) continue;
    if (w == networkInfo_) {
      texts.push_back(networkName_->text().toStdString());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      // A picture is a QLabel with empty text and is left out here.
      if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      texts.push_back(button->text().toStdString());
    }
  }
  return texts;
}

}  // namespace vt
