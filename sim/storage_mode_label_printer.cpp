/*
 * Plays both USB identities of one label printer. Two USBPrinter objects are set up at
 * construction, and leaving storage mode only clears a flag and deletes the volume, so neither
 * object changes then. mountVolume() has to run first to create the folder for the control file,
 * which each releaseIfCommanded() call reads afresh.
 */
#include "sim/storage_mode_label_printer.h"

#include <unistd.h>

#include "foundation/files.h"
#include "foundation/path.h"

namespace vt::sim {
namespace {

constexpr char kControlFileName[] = "ZEZEVE.PRN";

bool isReleaseCommand(const std::string& bytes) {
  static const std::string command("\x1B\x69\x61\x01\x1B\x69\x55\x66", 8);
  // The size test comes first because compare() throws when offset 502 lies past the end, as in
  // the empty file mountVolume() writes.
  if (bytes.size() != 512 || bytes.compare(502, command.size(), command) != 0) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Bytes 0 to 501 and the last two, 510 and 511, must be zero.
    if ((i < 502 || i >= 510) && bytes[i] != '\0') return false;
  }
  return true;
}

}  // namespace

StorageModeLabelPrinter::StorageModeLabelPrinter(const std::string& manufacturer,
                                                 const std::string& model,
                                                 std::string volumesFolder)
    : model_(model),
      volumesFolder_(std::move(volumesFolder)),
      storageDrive_(std::make_shared<USBPrinter>()),
      printer_(std::make_shared<USBPrinter>()) {
  for (USBPrinter* face : {storageDrive_.get(), printer_.get()}) {
    face->registryName = model;
    face->manufacturer = manufacturer;
    face->product = model;
    face->serialNumber = "LQ0001";
  }
  storageDrive_->productID = kStorageModeProductID;
  storageDrive_->deviceID.reset();  // no printer-class identifier
  // Replaces the printer-class interface that the USBPrinter constructor adds.
  storageDrive_->interfaces = {
      USBInterfaceModel{0, 8, 6, {{USBEndpointModel{0x01}, USBEndpointModel{0x82}}}}};
  printer_->productID = kPrinterProductID;
  printer_->deviceID = "MFG:" + manufacturer + ";CMD:PJL;MDL:" + model + ";CLS:PRINTER;";
}

std::string StorageModeLabelPrinter::volumePath() const {
  return pathAppendComponent(volumesFolder_, model_);
}

std::string StorageModeLabelPrinter::controlFilePath() const {
  return pathAppendComponent(volumePath(), kControlFileName);
}

bool StorageModeLabelPrinter::mountVolume() {
  if (!inStorageMode()) return false;
  return makeDirectories(volumePath()) && writeFileAtomically(controlFilePath(), "");
}

bool StorageModeLabelPrinter::inStorageMode() const {
  std::lock_guard<std::mutex> g(mutex_);
  return storageMode_;
}

bool StorageModeLabelPrinter::releaseIfCommanded() {
  std::lock_guard<std::mutex> g(mutex_);
  // Reads the flag directly, since inStorageMode() would lock the mutex already held here.
  if (!storageMode_) return false;
  std::optional<std::string> content = readFile(controlFilePath());
  if (!content || !isReleaseCommand(*content)) return false;
  // The file is unlinked before rmdir(), which removes only an empty folder.
  storageMode_ = false;
  ::unlink(controlFilePath().c_str());
  ::rmdir(volumePath().c_str());
  return true;
}

}  // namespace vt::sim
