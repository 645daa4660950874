/*
 * Answers whether a USB device is offered, from two property lists in the main bundle. The two
 * loaders read the resources, and VTUSBIsDeviceOffered decides from their results without reading
 * anything itself. The maker's ID is tried first, then the vendor table. The key of the matching
 * vendor entry names the product group to search.
 */
#include "devices/usb/device_search_list.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "foundation/bundle.h"
#include "foundation/plist.h"

namespace vt {
namespace {

// Pads to four digits because the lists are compared as text: 0x4F9 becomes "0x04F9", so an entry
// written "0x4F9" would not match.
std::string hexID(std::uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", id);
  return text;
}

bool sameIgnoringCase(const Value& value, const std::string& text) {
  const std::string* s = value.asText();
  return s && strcasecmp(s->c_str(), text.c_str()) == 0;
}

std::optional<Value> resource(const char* name) {
  std::string path = Bundle::main().pathForResource(name, "plist");
  if (path.empty()) return std::nullopt;
  return readPlist(path);
}

}  // namespace

std::optional<std::uint16_t> VTUSBMakerVendorID() {
  std::optional<Value> setting = resource("VTUSBVendor");
  const Dict* dict = setting ? setting->asDict() : nullptr;
  const Value* id = dict ? dict->find("VendorID") : nullptr;
  std::optional<std::int64_t> number = id && id->isInteger() ? id->asInteger() : std::nullopt;
  // The range is checked before narrowing; 0x10000 would otherwise be cut to vendor ID 0.
  if (!number || *number < 0 || *number > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*number);
}

std::optional<Dict> VTUSBDeviceSearchList() {
  std::optional<Value> list = resource("VTDeviceSearchID");
  if (!list || !list->asDict()) return std::nullopt;
  return *list->asDict();
}

bool VTUSBIsDeviceOffered(std::uint16_t vendorID, std::uint16_t productID,
                          std::optional<std::uint16_t> makerVendorID,
                          const std::optional<Dict>& searchList) {
  if (makerVendorID && vendorID == *makerVendorID) return true;
  if (!searchList) return false;
  // A list without "VendorID", or a vendor group without products, offers nothing.
  const Dict* vendors = searchList->dict("VendorID");
  if (!vendors) return false;
  // An empty vendor table, unlike an absent one, offers every vendor's devices.
  if (vendors->empty()) return true;
  std::string vendor = hexID(vendorID);
  const std::string* group = nullptr;
  // Entries map a group name to an ID text, so the search is by value and the key is kept.
  for (const auto& [key, value] : *vendors) {
    if (sameIgnoringCase(value, vendor)) {
      group = &key;
      break;
    }
  }
  if (!group) return false;
  const Dict* productGroups = searchList->dict("ProductID");
  const Dict* products = productGroups ? productGroups->dict(*group) : nullptr;
  if (!products) return false;
  // An empty group offers all products of this vendor.
  if (products->empty()) return true;
  std::string product = hexID(productID);
  for (const auto& [key, value] : *products) {
    if (sameIgnoringCase(value, product)) return true;
  }
  return false;
}

}  // namespace vt
