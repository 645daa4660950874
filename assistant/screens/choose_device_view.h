#pragma once
// The device screen: the machines found on the network (DNS-SD, then the "ActiveIF" check) or on
// USB (the USB watch). What is listed is decided by its DeviceList; the screen renders the rows
// and forwards the reports.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assistant/screens/connection_type.h"
#include "assistant/screens/device_check_queue.h"
#include "assistant/screens/device_list.h"
#include "assistant/screens/screen.h"
#include "devices/device/bonjour_search.h"
#include "foundation/notification_center.h"
#include "foundation/value.h"

namespace vt {

class ChooseDeviceView : public Screen, public VTDeviceObserver {
 public:
  ChooseDeviceView();
  ~ChooseDeviceView() override;

  void setSearchModelList(std::vector<std::string> models) {
    list_.setSearchModelList(std::move(models));
  }
  const std::vector<std::string>& searchModelList() const { return list_.searchModelList(); }
  void startBrowsing();
  void stopBrowsing();
  // Clears the list, searches again and asks the navigator to wait in 3-second cycles.
  void refreshBrowsing();

  // Reports of the network search and of the USB notifications. Network machines pass the
  // "ActiveIF" check on a worker thread; the outcomes are applied here in report order.
  void addVTDevice(const Dict& device) override;
  void updateVTDevice(const Dict& device) override;
  void removeVTDevice(const Dict& device) override;
  void addVTDeviceUSBNotification(const Notification& notification) {
    addVTDevice(notification.userInfo);
  }
  void removeVTDeviceUSBNotification(const Notification& notification) {
    removeVTDevice(notification.userInfo);
  }

  // Rows listed; safe to read from any thread.
  int deviceArrayControllerCnt() const { return rowCount_.load(); }
  // The first selected row, or none.
  std::optional<Dict> choosedDevice() const;
  const std::vector<Dict>& rows() const { return list_.rows(); }
  void deviceListPopupButtonEnable(bool enable);
  void progressON(bool on);
  // Menu actions.
  void setupWizardMenu();
  // Table selection: enables Next when a row is selected.
  void checkSelectDeviceState();
  void sendLog() override;

  // The check a network machine must pass; the "ActiveIF" read by default.
  using InterfaceCheck = std::function<bool(const Dict& device, VTConnectionType type)>;
  void setInterfaceCheck(InterfaceCheck check) { interfaceCheck_ = std::move(check); }
  // Reports whose check or hand-over has not finished (main thread).
  std::size_t pendingChecks() const { return checks_.pending(); }
  // A mark of the reports so far, and whether their checks have all been applied since.
  std::uint64_t checksMark() const { return checks_.mark(); }
  bool checksSettledThrough(std::uint64_t mark) const { return checks_.settledThrough(mark); }
  // Blocks a thread other than the main one until the reports so far are settled (or the
  // screen is gone).
  std::function<void()> checksSettledWaiter() const { return checks_.settledWaiter(); }

 protected:
  void awakeFromNib() override;

 private:
  enum class Report { Add, Update, Remove };
  void report(const Dict& device, Report kind);
  void showRows();

  QTableWidget* deviceListView_ = nullptr;
  QToolButton* deviceListPopupButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* progressTxtField_ = nullptr;
  DeviceList list_;
  std::atomic<int> rowCount_{0};
  std::unique_ptr<VTBonjourSearch> mBonjourSearch;
  bool watchingUSB_ = false;
  std::string brandCompany_;
  InterfaceCheck interfaceCheck_;
  DeviceCheckQueue checks_;
};

}  // namespace vt
