/*
 * Finds machines over Bonjour or USB and shows them in a table for the user to pick one.
 * startBrowsing starts the source that fits the connection type; a reported machine passes the
 * model filter and the check queue before it changes list_, and showRows then rebuilds the table
 * from that list. A change of selection posts the notification that enables or disables Next.
 * Table rows and list_ must keep the same order, because choosedDevice uses the row number as the
 * list index.
 */
#include "assistant/screens/choose_device_view.h"

#include <QHeaderView>
#include <algorithm>

#include "assistant/catalog/vt_installer_info.h"
#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/logging/log_controller.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_names.h"
#include "assistant/catalog/url_settings.h"
#include "devices/device/device_keys.h"
#include "devices/usb/usb_watch.h"
#include "foundation/bundle.h"
#include "foundation/log.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"

namespace vt {
namespace {

using gui::qtext;

}  // namespace

ChooseDeviceView::ChooseDeviceView()
    : Screen(kChooseDeviceView),
      list_(gui::localizedString(networkConnectionText(currentConnectionType()).first,
                                 networkConnectionText(currentConnectionType()).second)) {
  brandCompany_ = readURLSettings().text(kURLSettingBrandCompany);
  // The brand is captured by value, so the check needs nothing from this view while it runs; it
  // blocks on SNMP and belongs off the GUI thread.
  interfaceCheck_ = [brand = brandCompany_](const Dict& device, VTConnectionType type) {
    return checkDeviceIF(device, type, brand);
  };
}

// The search and the notification center both hold a way back to this object, which must be
// withdrawn before it goes.
ChooseDeviceView::~ChooseDeviceView() {
  stopBrowsing();
}

void ChooseDeviceView::awakeFromNib() {
  if (auto* title = outlet<QLabel>("deviceListTitle"))
    title->setText(gui::localizedQString("INST_TXT_DEVLIST"));

  deviceListPopupButton_ = outlet<QToolButton>("deviceListPopupButton");
  if (deviceListPopupButton_) {
    // Named, so that the not-found alert can point at it and the keyboard can reach it.
    QString searchAgain = qtext(gui::localizedString("INST_TXT_SEARCH_AGAIN", "Search Again"));
    deviceListPopupButton_->setText(searchAgain);
    deviceListPopupButton_->setToolTip(searchAgain);
    deviceListPopupButton_->setAccessibleName(searchAgain);
    deviceListPopupButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    deviceListPopupButton_->setFocusPolicy(Qt::StrongFocus);
    auto* menu = deviceListPopupButton_->menu();
    if (!menu) {
      menu = new QMenu(deviceListPopupButton_);
      deviceListPopupButton_->setMenu(menu);
      deviceListPopupButton_->setPopupMode(QToolButton::InstantPopup);
    }
    QList<QAction*> items = menu->actions();
    // Keeps the first action of a menu that came with the layout and removes the rest. actions()
    // returned a copy of the list, so removing does not shift the indexes; a new menu has no
    // actions and the loop does nothing.
    for (int i = 1; i < items.size(); ++i) menu->removeAction(items[i]);
    // Only the wireless kinds offer the wizard, labelled with the display name from its own
    // bundle.
    if (isWirelessKind(currentConnectionType())) {
      Bundle wizard(VTInstallerInfo().SkyloomURL());
      std::string name = wizard.infoDictionary().text("CFBundleDisplayName");
      QAction* item = menu->addAction(qtext(name + "..."));
      item->setObjectName("setupWizardMenu");
      QObject::connect(item, &QAction::triggered, this, [this] { setupWizardMenu(); });
    }
    QAction* refresh = menu->addAction(gui::localizedQString("INST_TXT_REFRESH"));
    refresh->setObjectName("refreshBrowsing");
    QObject::connect(refresh, &QAction::triggered, this, [this] { refreshBrowsing(); });
  }

  deviceListView_ = outlet<QTableWidget>("deviceListView");
  if (deviceListView_) {
    deviceListView_->setColumnCount(3);
    deviceListView_->setHorizontalHeaderLabels({gui::localizedQString("INST_TXT_DEVICE"),
                                                gui::localizedQString("INST_TXT_CONNECTION"),
                                                gui::localizedQString("INST_TXT_IPADDRESS")});
    deviceListView_->horizontalHeader()->setSectionsMovable(false);
    deviceListView_->horizontalHeader()->setSectionsClickable(false);
    deviceListView_->horizontalHeader()->setStretchLastSection(true);
    deviceListView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    deviceListView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    deviceListView_->setSelectionMode(QAbstractItemView::SingleSelection);
    deviceListView_->setSortingEnabled(false);  // the rows keep their order by "device"
    // Tab leaves the list for the buttons; the arrow keys move within it.
    deviceListView_->setTabKeyNavigation(false);
    // Each column as wide as its contents (the name does not wrap), the address taking the rest.
    deviceListView_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    deviceListView_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    deviceListView_->setWordWrap(false);
    QObject::connect(deviceListView_, &QTableWidget::itemSelectionChanged, this,
                     [this] { checkSelectDeviceState(); });
  }
  progress_ = outlet<QProgressBar>("progress");
  // A range of 0 to 0 makes Qt show a busy bar without a percentage.
  if (progress_) progress_->setRange(0, 0);
  progressTxtField_ = outlet<QLabel>("progressTxtField");
  if (progressTxtField_) progressTxtField_->setText(gui::localizedQString("INST_WAIT"));
  progressON(false);
}

// Any connection type other than USB is searched for over Bonjour, using the service type named in
// the catalogue.
void ChooseDeviceView::startBrowsing() {
  // Ends an earlier search or watch first, so a repeated call does not leave two sources reporting
  // to this view.
  stopBrowsing();
  if (currentConnectionType() != VTConnectionTypeUSB) {
    std::string type = VTLMOSXCD::initWithCDInfo().text(kCatalogBonjourServiceType);
    mBonjourSearch = std::make_unique<VTBonjourSearch>(std::vector<std::string>{type});
    // Registered before the search starts, so that no early report is missed; the USB branch
    // likewise adds its observers before the watch starts.
    mBonjourSearch->addVTDeviceObserver(this);
    mBonjourSearch->startBrowsing();
    return;
  }
  NotificationCenter& center = NotificationCenter::defaultCenter();
  center.addObserver(this, kNotificationUSBAdd,
                     [this](const Notification& n) { addVTDeviceUSBNotification(n); });
  center.addObserver(this, kNotificationUSBRemove,
                     [this](const Notification& n) { removeVTDeviceUSBNotification(n); });
  // Set before the result of the start is known, so that stopBrowsing removes the observers even
  // after a failed start.
  watchingUSB_ = true;
  if (VTUSBWatchStart(VTUSBWatchPostAddedDevice, VTUSBWatchPostRemovedDevice) != 0) {
    logLine("the USB watch could not be started");
  }
}

// Can be called at any time and more than once: each source is taken down only if it was set up,
// and its marker is reset afterwards.
void ChooseDeviceView::stopBrowsing() {
  if (mBonjourSearch) {
    mBonjourSearch->stopBrowsing();
    mBonjourSearch->removeVTDeviceObserver(this);
    mBonjourSearch.reset();
  }
  if (watchingUSB_) {
    NotificationCenter::defaultCenter().removeObserver(this);
    VTUSBWatchStop();
    watchingUSB_ = false;
  }
}

void ChooseDeviceView::refreshBrowsing() {
  stopBrowsing();
  // Comes before the list is emptied, because checks from the earlier search may still be under
  // way and their outcomes belong to the old list.
  checks_.newGeneration();
  list_.clear();
  showRows();
  startBrowsing();
  NotificationCenter::defaultCenter().post(kNotificationDeviceWait, nullptr,
                                           Dict{{kNotificationWaitTime, 3}});
}

void ChooseDeviceView::addVTDevice(const Dict& device) {
  report(device, Report::Add);
}
void ChooseDeviceView::updateVTDevice(const Dict& device) {
  report(device, Report::Update);
}
void ChooseDeviceView::removeVTDevice(const Dict& device) {
  report(device, Report::Remove);
}

// Turns one report into a queue entry: an optional check and the change to make once it passes.
// Machines of other models are dropped first, so they cost no SNMP request.
void ChooseDeviceView::report(const Dict& device, Report kind) {
  if (!list_.doesMatchedModel(device)) return;
  // A failed check changes nothing, so an update that fails leaves an existing row in place. Add
  // and Update both go through setServiceToList.
  auto apply = [this, kind](const Dict& record, bool passed) {
    if (!passed) return;
    if (kind == Report::Remove) {
      list_.removeServiceFromList(record);
    } else {
      list_.setServiceToList(record);
    }
    showRows();
  };
  // A machine that left cannot answer; its row goes without a check. Every report passes
  // through the queue so that the outcomes of one machine keep the order of its reports.
  DeviceCheckQueue::Check check;
  // Read when the report arrives and copied into the check, so a machine is judged by the type
  // that was current then, however long it waits in the queue.
  VTConnectionType type = currentConnectionType();
  if (DeviceList::needsInterfaceCheck(type, kind == Report::Remove)) {
    check = [checkIF = interfaceCheck_, type](const Dict& record) { return checkIF(record, type); };
  }
  // The check is left empty when none is needed; the report is still queued under its machine's
  // key.
  checks_.enqueue(device, DeviceList::machineKey(device), std::move(check), std::move(apply));
}

void ChooseDeviceView::showRows() {
  // Stored before the table is tested, so the count is right even for a layout without a table.
  rowCount_.store(static_cast<int>(list_.rows().size()));
  if (!deviceListView_) return;
  std::optional<Dict> selected = choosedDevice();
  // Holds back the table's own signals, so the clearing and selecting below do not run
  // checkSelectDeviceState and a rebuild posts neither Next notification. The selection model is a
  // separate object and keeps working.
  QSignalBlocker quiet(deviceListView_);
  deviceListView_->clearSelection();
  deviceListView_->setRowCount(static_cast<int>(list_.rows().size()));
  for (std::size_t i = 0; i < list_.rows().size(); ++i) {
    const Dict& row = list_.rows()[i];
    int r = static_cast<int>(i);
    // The table takes ownership of the new item and deletes the one it replaces.
    deviceListView_->setItem(r, 0, new QTableWidgetItem(qtext(row.text(DeviceList::kRowDevice))));
    deviceListView_->setItem(r, 1, new QTableWidgetItem(qtext(row.text(DeviceList::kRowInterface))));
    deviceListView_->setItem(r, 2, new QTableWidgetItem(qtext(row.text(DeviceList::kRowLocation))));
    if (selected && *selected == row) deviceListView_->selectRow(r);
  }
}

std::optional<Dict> ChooseDeviceView::choosedDevice() const {
  if (!deviceListView_ || !deviceListView_->selectionModel()) return std::nullopt;
  QModelIndexList selected = deviceListView_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return std::nullopt;
  int row = selected.front().row();
  // Qt promises no order for selectedRows(), so the topmost row is taken; in single-selection mode
  // there is just one.
  for (const QModelIndex& index : selected) row = std::min(row, index.row());
  // The table can briefly have more rows than the list: refreshBrowsing empties list_ before it
  // calls showRows, so with row 2 still selected and a list of size 0 this gives none instead of
  // reading past the end.
  if (row < 0 || static_cast<std::size_t>(row) >= list_.rows().size())
    return std::nullopt;
  return list_.rows()[static_cast<std::size_t>(row)];
}

void ChooseDeviceView::deviceListPopupButtonEnable(bool enable) {
  if (deviceListPopupButton_) deviceListPopupButton_->setEnabled(enable);
}

void ChooseDeviceView::progressON(bool on) {
  if (progress_) progress_->setVisible(on);
  if (progressTxtField_) progressTxtField_->setVisible(on);
}

void ChooseDeviceView::setupWizardMenu() {
  // Stopped before the notification goes out, so its receivers start with no search or watch
  // running; nothing here starts it again.
  stopBrowsing();
  NotificationCenter::defaultCenter().post(kNotificationLaunchSkyloom);
}

// Asks for the choice afresh, so clearing the selection disables Next just as selecting a row
// enables it.
void ChooseDeviceView::checkSelectDeviceState() {
  NotificationCenter::defaultCenter().post(choosedDevice() ? kNotificationNextButtonEnable
                                                           : kNotificationNextButtonDisable);
}

void ChooseDeviceView::sendLog() {
  if (std::optional<Dict> row = choosedDevice()) {
    // The row holds display texts, with the machine's own record nested inside; if that record is
    // absent, an empty model name is logged. Without a selected row, the logged value is left
    // alone.
    const Dict* device = row->dict(DeviceList::kRowVTDevice);
    VTLogController::sharedController().updateOmbraDictForKey(
        "Installer.LumoraMac.DeviceDevice", device ? device->text(kVTDeviceModelName) : "");
  }
}

}  // namespace vt
