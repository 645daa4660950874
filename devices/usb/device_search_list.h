#pragma once
// Which USB devices the watch offers: the maker's own (its vendor ID is the "VendorID" number of
// the "VTUSBVendor" resource) and the other vendors' devices that the "VTDeviceSearchID"
// resource lists.

#include <cstdint>
#include <optional>

#include "foundation/value.h"

namespace vt {

// The maker's USB vendor ID from the resources of the main bundle; none when it is not set.
std::optional<std::uint16_t> VTUSBMakerVendorID();
// The "VTDeviceSearchID" list from the resources of the main bundle; none when it is missing
// or unreadable.
std::optional<Dict> VTUSBDeviceSearchList();

// Whether a device is offered. The search list is consulted only for other vendors (load it with
// VTUSBDeviceSearchList); without it they are not offered.
bool VTUSBIsDeviceOffered(std::uint16_t vendorID, std::uint16_t productID,
                          std::optional<std::uint16_t> makerVendorID,
                          const std::optional<Dict>& searchList);

}  // namespace vt
