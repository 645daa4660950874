#pragma once
// One interface of a USB printer model as the host reaches it: the port that the fake backend
// (sim/fake/) and the simulator's USB requests both drive, so that both wait for the machine's
// answer the same way.

#include <memory>

#include "platform/model_usb.h"
#include "sim/usb_printer.h"

namespace vt::sim {

class USBPrinterPort : public platform::USBInterfacePort {
 public:
  USBPrinterPort(std::shared_ptr<USBPrinter> printer, std::uint8_t interfaceNumber)
      : printer_(std::move(printer)), number_(interfaceNumber) {}

  platform::USBReturn claim() override { return printer_->claim(number_); }
  platform::USBReturn release() override { return printer_->release(number_); }
  std::uint8_t alternateSetting() override { return printer_->alternateSetting(number_); }
  platform::USBReturn setAlternateSetting(std::uint8_t setting) override {
    return printer_->setAlternateSetting(number_, setting);
  }
  std::vector<platform::USBEndpointModel> endpoints() override {
    return printer_->endpoints(number_);
  }
  platform::USBReturn clearHostStall(std::uint8_t address) override {
    return printer_->clearHostStall(address);
  }
  platform::USBReturn bulkOut(std::uint8_t address, const std::uint8_t* bytes, std::uint32_t size,
                              std::uint32_t& taken) override {
    return printer_->bulkOut(address, bytes, size, &taken);
  }
  // Sleeps on vt::clock() until the machine's answer is due, or the wait is over.
  platform::USBReturn bulkIn(std::uint8_t address, std::uint8_t* buffer, std::uint32_t& size,
                             std::uint32_t waitMs) override;

 private:
  std::shared_ptr<USBPrinter> printer_;
  std::uint8_t number_;
};

}  // namespace vt::sim
