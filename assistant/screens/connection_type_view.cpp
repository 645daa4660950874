/*
 * Shows the interfaces of a model as radio buttons with pictures and reports which one is
 * selected. setConnectionType rebuilds the whole group from an interface code and fills three
 * parallel vectors, where one index means the same row in each. Clicks on a picture arrive through
 * an event filter and check the radio at that index. The choice itself is stored nowhere:
 * chooseDeviceType works it out from the checked radio's text, and sendLog builds on that.
 */
#include "assistant/screens/connection_type_view.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QEvent>
#include <QPixmap>

#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/logging/log_controller.h"
#include "assistant/screens/screen_names.h"
#include "foundation/placeholders.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"

namespace vt {
namespace {
constexpr int kCellWidth = 400;

// Puts the folder in place of "%@": "%@/usb.png" with the folder "/a/Images" becomes
// "/a/Images/usb.png".
std::string imagePath(const char* format, const std::string& folder) {
  return fillPlaceholders(format, {folder});
}
}  // namespace

ConnectionTypeView::ConnectionTypeView() : Screen(kConnectionTypeView) {}

std::string ConnectionTypeView::commonImagesFolderPath() {
  return VTLMOSXCD::convertRelativePathToFullPath("MacResources/Images");
}

void ConnectionTypeView::awakeFromNib() {
  if (auto* title = outlet<QLabel>("connectionTypeTitle")) {
    title->setText(gui::localizedQString("INST_TXT_CONNECTIONTYPE"));
  }
  if (auto* description = outlet<QLabel>("connectionDescriptionTextField")) {
    description->setText(
        gui::localizedQString("INST_TXT_CONNECTIONTYPE_DESC"));
  }
  // Has no effect while there are no radios, that is, until setConnectionType has built them.
  setChooseButton(0, 0);
}

void ConnectionTypeView::setChooseButton(int row, int column) {
  (void)column;  // the group has one column
  if (row >= 0 && static_cast<std::size_t>(row) < radios_.size())
    radios_[static_cast<std::size_t>(row)]->setChecked(true);
}

void ConnectionTypeView::setConnectionType(int interfaceCode) {
  auto* box = outlet<QWidget>("connectionTypeBox");
  if (!box) return;
  // Deleting the matrix also deletes its child widgets, and a destroyed radio leaves group_ by
  // itself. The vectors hold plain pointers to those widgets, so they must be emptied along with
  // it.
  delete IFTypeRadioButtonMatrix_;
  radios_.clear();
  images_.clear();
  pictures_.clear();
  std::vector<ConnectionTypeRow> rows = connectionTypeRows(interfaceCode);
  int cellHeight = connectionTypeCellHeight(rows.size());
  std::string folder = commonImagesFolderPath();

  IFTypeRadioButtonMatrix_ = new QWidget(box);
  IFTypeRadioButtonMatrix_->setObjectName("IFTypeRadioButtonMatrix");
  auto* grid = new QGridLayout(IFTypeRadioButtonMatrix_);
  grid->setContentsMargins(0, 0, 0, 0);
  if (!box->layout()) new QVBoxLayout(box);
  box->layout()->addWidget(IFTypeRadioButtonMatrix_);
  QLabel* layoutImages[] = {outlet<QLabel>("connectionTypeImage1"),
                            outlet<QLabel>("connectionTypeImage2")};
  // The layout's two labels move into the grid as the pictures of the first two rows, so they
  // leave the box's layout first. Further rows get new labels.
  for (QLabel* image : layoutImages) {
    if (image) box->layout()->removeWidget(image);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      auto* line = new QFrame(IFTypeRadioButtonMatrix_);
      line->setFrameShape(QFrame::HLine);
      // Radios take the even grid rows and separators the odd ones between them: with three rows,
      // radios are at 0, 2 and 4, lines at 1 and 3.
      grid->addWidget(line, static_cast<int>(2 * i - 1), 0, 1, 2);
    }
    auto* radio = new QRadioButton(gui::localizedQString(rows[i].titleKey),
                                   IFTypeRadioButtonMatrix_);
    radio->setFixedSize(kCellWidth, cellHeight);
    group_.addButton(radio, static_cast<int>(i));
    radios_.push_back(radio);
    QLabel* image =
        i < 2 && layoutImages[i] ? layoutImages[i] : new QLabel(IFTypeRadioButtonMatrix_);
    images_.push_back(imagePath(rows[i].imageFormat, folder));
    image->setPixmap(QPixmap(QString::fromStdString(images_.back())));
    // A QLabel has no click signal, so its mouse events are watched in eventFilter.
    image->installEventFilter(this);
    pictures_.push_back(image);
    grid->addWidget(radio, static_cast<int>(2 * i), 0);
    grid->addWidget(image, static_cast<int>(2 * i), 1);
  }
  setChooseButton(0, 0);
}

bool ConnectionTypeView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      if (pictures_[i] != watched) continue;
      radios_[i]->setChecked(true);
      radios_[i]->setFocus(Qt::MouseFocusReason);
      // The release is consumed here; events that match no picture go on to the base class.
      return true;
    }
  }
  return Screen::eventFilter(watched, event);
}

// Goes by the radio's text, not its index, so the titles must still be in the language they were
// built in.
VTConnectionType ConnectionTypeView::chooseDeviceType() const {
  for (QRadioButton* radio : radios_) {
    if (radio->isChecked()) return connectionTypeForTitle(radio->text().toStdString());
  }
  return connectionTypeForTitle("");
}

void ConnectionTypeView::sendLog() {
  VTConnectionType type = chooseDeviceType();
  for (const ConnectionTypeRow* row :
       {&kRowWirelessLAN, &kRowWiredLAN, &kRowUSB, &kRowBluetooth, &kRowWirelessOption}) {
    if (row->type == type) {
      // Logs the row's fixed usage value, not its localized title, so the entry is the same in
      // every language.
      VTLogController::sharedController().updateOmbraDictForKey("Installer.LumoraMac.Interface",
                                                                row->usageValue);
    }
  }
}

}  // namespace vt
