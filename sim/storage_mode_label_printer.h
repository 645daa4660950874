#pragma once
// A label printer that starts in storage mode: on USB it is a storage drive (product 0x2065, a
// mass-storage interface, no IEEE 1284 device ID), and its volume, a folder named after the
// model, holds the control file "ZEZEVE.PRN". Once the release command (512 bytes with ESC "i"
// "a" 0x01 ESC "i" "U" "f" at offset 502) is in that file, the machine leaves storage mode: the
// drive goes from the bus, its volume goes, and the machine comes back as a USB printer. Whoever
// hosts it (a fake bus, the simulator) asks releaseIfCommanded() and moves the two faces.

#include <memory>
#include <mutex>
#include <string>

#include "sim/usb_printer.h"

namespace vt::sim {

class StorageModeLabelPrinter {
 public:
  static constexpr std::uint16_t kStorageModeProductID = 0x2065;
  static constexpr std::uint16_t kPrinterProductID = 0x2064;

  // manufacturer and model as the printer reports them ("Vantrel", "LQ-500"); the volume
  // appears in volumesFolder.
  StorageModeLabelPrinter(const std::string& manufacturer, const std::string& model,
                          std::string volumesFolder);

  // The machine's two faces on USB.
  const std::shared_ptr<USBPrinter>& storageDrive() const { return storageDrive_; }
  const std::shared_ptr<USBPrinter>& printer() const { return printer_; }

  std::string volumePath() const;
  std::string controlFilePath() const;
  // The drive's volume appears (in storage mode only): its folder with an empty control file.
  bool mountVolume();
  bool inStorageMode() const;
  // When the machine is in storage mode and its control file holds the release command, it
  // leaves storage mode (its volume is removed) and the answer is true, once.
  bool releaseIfCommanded();

 private:
  std::string model_;
  std::string volumesFolder_;
  std::shared_ptr<USBPrinter> storageDrive_;
  std::shared_ptr<USBPrinter> printer_;
  mutable std::mutex mutex_;
  bool storageMode_ = true;
};

}  // namespace vt::sim
