#pragma once
// kTAVONetworkListScreen, the network list: the networks the machine sees, scanned through it; the
// way to a name typed by hand; the computer's own settings offered when they are valid.

#include <QPushButton>
#include <QTableWidget>

#include "usbwizard/screens/network_list.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO301Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO301Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVONetworkListScreen, window) {}
  void onShiftIn() override;
  bool readyToNextWindow() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override;
  void showResultAtSubview(const TAVOWorkResult& result) override;

  // The refresh button: the table emptied, the scan asked for behind the progress dialog.
  void doSearchNetworkList();

 protected:
  QWidget* buildView() override;

 private:
  void updateWirelessNetworkList(const Array* list);
  void reloadTable();
  void moveToSSIDInputView();

  TAVONetworkList mList;
  QTableWidget* mTable = nullptr;
  QPushButton* mRefresh = nullptr;
  QPushButton* mAdvanced = nullptr;
};

}  // namespace vt
