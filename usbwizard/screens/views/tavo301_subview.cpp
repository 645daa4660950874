/*
 * Shows the networks the machine reports and lets the user pick one. Entering the screen or
 * pressing refresh leads to doSearchNetworkList, which posts a scan request and runs the progress
 * dialog; the answer comes back through showResultAtSubview, refills the table and sets the
 * buttons. What may be chosen and where Next leads is decided by mList, which works on the
 * window's shared setting info. Table row r stands for entry r of mList's data, so the two must be
 * kept in step.
 */
#include "usbwizard/screens/views/tavo301_subview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <string>

#include "devices/pjl/wireless_objects.h"
#include "foundation/notification_center.h"
#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/views/screen_page.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {
namespace {

struct Column {
  std::string_view identifier;
  std::string_view headerKey;  // empty: no header
};
// The order here is the column order of the table. buildView stretches column 1 by number, so
// moving "SSID" means changing that index as well.
constexpr Column kColumns[] = {{"Communicate Mode", {}},
                               {"SSID", "WS05040040"},
                               {"Channel", "WS05040050"},
                               {"Wireless Mode", "WS05040200"},
                               {"Signal", "WS05040070"}};

QLabel* imageLabel(std::string_view image, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(TAVOResourceImage(image));
  return label;
}

}  // namespace

QWidget* TAVO301Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS05040020"));
  QWidget* w = page.widget;

  mTable = new QTableWidget(0, static_cast<int>(std::size(kColumns)), w);
  mTable->setObjectName("networkTable");
  QStringList headers;
  for (const Column& c : kColumns)
    headers << (c.headerKey.empty() ? QString() : window().text(c.headerKey));
  mTable->setHorizontalHeaderLabels(headers);
  mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  mTable->setSelectionMode(QAbstractItemView::SingleSelection);
  mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mTable->setTabKeyNavigation(false);  // Tab leaves the table; the arrow keys choose a row
  mTable->verticalHeader()->hide();
  mTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  mTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // Selections made by the program arrive here too, so selectRow(0) after a scan also tells mList
  // its choice. With no row selected mList gets nullopt rather than a stale index.
  QObject::connect(mTable, &QTableWidget::itemSelectionChanged, w, [this] {
    const QList<QTableWidgetSelectionRange> ranges = mTable->selectedRanges();
    mList.tableViewSelectionDidChange(
        ranges.isEmpty()
            ? std::nullopt
            : std::optional<std::size_t>(static_cast<std::size_t>(ranges[0].topRow())));
  });
  page.layout->addWidget(mTable, 1);

  auto* legend = new QHBoxLayout;
  legend->addWidget(imageLabel("accesspoint.gif", w));
  legend->addWidget(TAVOMakeLabel(window().text("WS05040080"), w));
  // The ad-hoc legend stays hidden: the access-point legend takes the space.
  QLabel* adhocImage = imageLabel("adhoc.gif", w);
  QLabel* adhocText = TAVOMakeLabel(window().text("WS05040090"), w);
  adhocImage->hide();
  adhocText->hide();
  legend->addWidget(adhocImage);
  legend->addWidget(adhocText);
  legend->addStretch(1);
  page.layout->addLayout(legend);
  page.layout->addWidget(TAVOMakeLabel(window().text("WS05040100"), w));

  auto* buttons = new QHBoxLayout;
  mRefresh = new QPushButton(window().text("WS99010070"), w);
  mRefresh->setObjectName("refreshButton");
  mAdvanced = new QPushButton(window().text("WS99010100"), w);
  mAdvanced->setObjectName("advancedButton");
  auto* howto = new QPushButton(window().text("WS99010130"), w);
  howto->setObjectName("howtoButton");
  buttons->addWidget(mRefresh);
  buttons->addWidget(mAdvanced);
  buttons->addStretch(1);
  buttons->addWidget(howto);
  page.layout->addLayout(buttons);

  QObject::connect(mRefresh, &QPushButton::clicked, w, [this] { doSearchNetworkList(); });
  // The screen change waits for the event loop, so the button's click handling has returned before
  // another screen is shown. With w as context the call is dropped if the page is deleted first.
  QObject::connect(mAdvanced, &QPushButton::clicked, w,
                   [this, w] { QTimer::singleShot(0, w, [this] { moveToSSIDInputView(); }); });
  QObject::connect(howto, &QPushButton::clicked, w,
                   [this] { window().showHelpWithFileName("/help_howto_ssid.html"); });
  return w;
}

void TAVO301Subview::onShiftIn() {
  // Building the page first ensures mTable and the buttons exist before the scan uses them.
  QWidget* w = view();
  // The computer's settings are passed as a function, so nothing is read until mList calls it.
  const bool scan = mList.onShiftIn(window().settingInfo(),
                                    [this] { return window().computerWiFiInformation(); });
  // Queued so that onShiftIn returns before the progress dialog starts.
  if (scan) QTimer::singleShot(0, w, [this] { doSearchNetworkList(); });
}

void TAVO301Subview::doSearchNetworkList() {
  mList.doSearchNetworkList();
  reloadTable();
  // Nothing to choose until the answer is in.
  setNextEnabled(false);
  // The request must go out before runProgress, because the answer arrives while the progress
  // dialog is running and closes it. The sender is posted as its TAVOSubview base, the type that
  // declares showResultAtSubview.
  NotificationCenter::defaultCenter().post(std::string(kTAVOScanNotification),
                                           static_cast<const TAVOSubview*>(this));
  window().runProgress(currentWinCode());
}

void TAVO301Subview::showResultAtSubview(const TAVOWorkResult& result) {
  // A result without networks becomes a null list, leaving mList to decide what that means. The
  // pointer refers into result and holds only during this call.
  updateWirelessNetworkList(result.networks ? &*result.networks : nullptr);
}

void TAVO301Subview::updateWirelessNetworkList(const Array* list) {
  mTable->setFocus();
  const TAVONetworkList::ScanOutcome out =
      mList.updateWirelessNetworkList(list, window().settingInfo());
  // The progress dialog is closed before the error dialog opens. The early return skips the table
  // refill and leaves Next and the advanced button off, while refresh is not touched here.
  if (out.showUSBError) {
    window().closeProgress();
    window().runDialog(TAVODialog::USBError9903);
    setNextEnabled(false);
    mAdvanced->setEnabled(false);
    return;
  }
  reloadTable();
  // Runs after the reload, since a row must exist to be selected; item(0, 0) is there because
  // reloadTable fills each cell.
  if (mTable->rowCount() > 0) {
    mTable->selectRow(0);
    mTable->scrollToItem(mTable->item(0, 0));
  }
  setNextEnabled(out.nextEnabled);
  mAdvanced->setEnabled(out.advancedEnabled);
  window().closeProgress();
  // Comes last, once the buttons are set and the progress dialog is closed.
  if (out.showComputerSettings) window().showScreen(kTAVOComputerSettingsScreen);
}

void TAVO301Subview::reloadTable() {
  const std::vector<Dict>& rows = mList.tableData();
  // Going through zero rows deletes the old items and drops the old selection before the new rows
  // are made.
  mTable->setRowCount(0);
  mTable->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
      const TAVONetworkCell cell = mList.cell(r, kColumns[c].identifier);
      // A cell with a key shows the string table's text for it; one without shows its own text
      // unchanged.
      auto* item = new QTableWidgetItem(cell.key.empty() ? QString::fromStdString(cell.text)
                                                         : window().text(cell.key));
      if (!cell.image.empty()) {
        item->setIcon(QIcon(TAVOResourceImage(cell.image)));
        // The icon does not give back its file name, so the name is kept as item data. The length
        // is passed because a string_view need not end in a null character.
        item->setData(Qt::UserRole, QString::fromUtf8(cell.image.data(),
                                                      static_cast<qsizetype>(cell.image.size())));
      }
      mTable->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
}

bool TAVO301Subview::readyToNextWindow() {
  // Only a choice that needs confirming opens the dialog, and any outcome but Proceed keeps the
  // user here. The network's name is read after this check, as a network must be chosen by then.
  if (!mList.needsUnencryptedConfirmation()) return true;
  const QString name = QString::fromStdString(mList.chosenNetwork()->text(kNetworkSSIDColumn));
  return window().runDialog(TAVODialog::Unencrypted9902, 0, name) == TAVODialogOutcome::Proceed;
}

void TAVO301Subview::onShiftOut() {
  mList.onShiftOut(window().settingInfo());
  window().focusNextButton();
}

std::optional<std::string> TAVO301Subview::nextWinCode() {
  return std::string(mList.nextWinCode(window().settingInfo()));
}

void TAVO301Subview::moveToSSIDInputView() {
  // The settings are updated before showScreen, so the name screen finds them ready on entry. This
  // path does not ask nextWinCode.
  TAVONetworkList::moveToSSIDInputView(window().settingInfo());
  window().focusNextButton();
  window().showScreen(kTAVONetworkNameScreen);
}

}  // namespace vt
