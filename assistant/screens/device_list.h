#pragma once
// The device screen's list as a plain model: which reported machines it takes (the models
// searched for, and for network machines the interface the user picked), the row each shows, a
// newer record of the same machine replacing the older one, and the order by name. The screen
// only renders rows() and forwards reports.

#include <cstddef>
#include <string>
#include <vector>

#include "assistant/screens/connection_type.h"
#include "foundation/value.h"

namespace vt {

// Whether an "ActiveIF" value means the machine is connected the way the user picked: 1 for
// wired LAN, 2 or 3 for the wireless kinds.
bool activeInterfaceQualifies(int activeIF, VTConnectionType type);
// The "ActiveIF" read over SNMP and judged; blocking, off the GUI thread.
bool checkDeviceIF(const Dict& device, VTConnectionType type, const std::string& brandCompany);

// The string-table key and English text of the connection column for a network machine found
// for the connection type: the list holds only machines connected that way (wired, wireless).
std::pair<const char*, const char*> networkConnectionText(VTConnectionType type);

class DeviceList {
 public:
  // Row keys.
  static constexpr const char kRowDevice[] = "device";
  static constexpr const char kRowLocation[] = "location";
  static constexpr const char kRowInterface[] = "interface";
  static constexpr const char kRowVTDevice[] = "vtdevice";

  // networkLabel: what the connection column shows for a network machine.
  explicit DeviceList(std::string networkLabel = "Network");

  void setSearchModelList(std::vector<std::string> models) { searchModelList_ = std::move(models); }
  const std::vector<std::string>& searchModelList() const { return searchModelList_; }
  // "<USB_MFG> <USB_MDL>" is one of the models searched for.
  bool doesMatchedModel(const Dict& device) const;
  // A report of a network machine that arrived or changed is checked first; one that left, and
  // every USB report, is not.
  static bool needsInterfaceCheck(VTConnectionType type, bool removal);
  // Which machine a report is about, for keeping the reports of one machine in order: its
  // "device URI", or its display name when it has none (equal rows have equal names).
  static std::string machineKey(const Dict& device);

  // The record's row: its display name, "USB" or the network label, and the first address of a
  // network machine.
  Dict rowFor(const Dict& device) const;
  // Inserts the record's row, replacing an equal row and any row of the same "device URI"; the
  // rows stay ordered by name, equal names in arrival order.
  void setServiceToList(const Dict& device);
  // Removes the record's row and any row of the same "device URI".
  void removeServiceFromList(const Dict& device);
  void clear() { rows_.clear(); }

  const std::vector<Dict>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }

 private:
  void eraseRowsOf(const Dict& device);

  std::string networkLabel_;
  std::vector<std::string> searchModelList_;
  std::vector<Dict> rows_;
};

}  // namespace vt
