// The device list without a display: which reports it takes, the rows, replacement and order.

#include "assistant/screens/device_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/device/device_keys.h"

namespace vt {
namespace {

// Builds device records by hand and passes them straight to DeviceList and its free functions, so
// no screen, worker thread or SNMP read takes part. One helper makes network records and another
// USB ones; two more reduce the rows to a single column in list order, which lets a plain vector
// comparison check content and order together. Each test that needs a list makes its own, so the
// tests do not depend on one another.
Dict network(const std::string& name, const std::string& uri, std::vector<std::string> addresses,
             const std::string& model = "ZX-310") {
  Array list;
  for (std::string& a : addresses) list.push_back(Value(std::move(a)));
  return Dict{{kVTDeviceDisplayName, name},  {kVTDeviceUSBMFG, "Vantrel"},
              {kVTDeviceUSBMDL, model},      {kVTDeviceDeviceURI, uri},
              {kVTDeviceIsNetwork, true},    {kVTDeviceIPAddressList, std::move(list)}};
}

// Carries an address although it is a USB record, which lets the row test show that rowFor leaves
// it out.
Dict usb(const std::string& name, const std::string& uri) {
  return Dict{{kVTDeviceDisplayName, name}, {kVTDeviceUSBMFG, "Vantrel"},
              {kVTDeviceUSBMDL, "ZX-310"},  {kVTDeviceDeviceURI, uri},
              {kVTDeviceIsUSB, true},       {kVTDeviceIPAddressList, Array{Value("127.0.0.9")}}};
}

std::vector<std::string> names(const DeviceList& list) {
  std::vector<std::string> out;
  for (const Dict& row : list.rows()) out.push_back(row.text(DeviceList::kRowDevice));
  return out;
}

std::vector<std::string> locations(const DeviceList& list) {
  std::vector<std::string> out;
  for (const Dict& row : list.rows()) out.push_back(row.text(DeviceList::kRowLocation));
  return out;
}

TEST(DeviceListTest, OnlyTheModelsSearchedForAreTaken) {
  DeviceList list;
  list.setSearchModelList({"Vantrel ZX-310", "Acme XJ 100"});
  struct Case {
    const char* manufacturer;
    const char* model;
    bool taken;
  };
  // The pair is joined with one space before the lookup, so Acme with XJ 100 becomes "Acme XJ
  // 100", while two empty fields give a lone space that matches no model.
  const Case cases[] = {{"Vantrel", "ZX-310", true},
                        {"Acme", "XJ 100", true},
                        {"Vantrel", "ZX-999", false},
                        {"vantrel", "ZX-310", false},  // the names compare exactly
                        {"", "", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.doesMatchedModel(Dict{{kVTDeviceUSBMFG, c.manufacturer},
                                         {kVTDeviceUSBMDL, c.model}}),
              c.taken)
        << c.manufacturer << " " << c.model;
  }
}

TEST(DeviceListTest, ANetworkMachineIsCheckedUnlessItLeft) {
  EXPECT_TRUE(DeviceList::needsInterfaceCheck(VTConnectionTypeWiredLAN, false));
  EXPECT_TRUE(DeviceList::needsInterfaceCheck(VTConnectionTypeWirelessLAN, false));
  EXPECT_FALSE(DeviceList::needsInterfaceCheck(VTConnectionTypeWiredLAN, true));
  EXPECT_FALSE(DeviceList::needsInterfaceCheck(VTConnectionTypeUSB, false));
}

TEST(DeviceListTest, TheActiveInterfaceMustMatchTheConnectionPicked) {
  struct Case {
    VTConnectionType type;
    std::vector<int> qualifying;
  };
  const Case cases[] = {{VTConnectionTypeWiredLAN, {1}},
                        {VTConnectionTypeWirelessLAN, {2, 3}},
                        {VTConnectionTypeWirelessOption, {2, 3}},
                        {VTConnectionTypeUSB, {}},
                        {VTConnectionTypeBluetooth, {}}};
  for (const Case& c : cases) {
    // Collecting what passes from 0 to 4 catches a wrongly accepted value as well as a missing
    // one; 0 and 4 lie just outside the accepted range.
    std::vector<int> qualifying;
    for (int value = 0; value <= 4; ++value) {
      if (activeInterfaceQualifies(value, c.type)) qualifying.push_back(value);
    }
    EXPECT_EQ(qualifying, c.qualifying) << c.type;
  }
}

TEST(DeviceListTest, RowsShowNameConnectionAndTheFirstNetworkAddress) {
  // A label other than the default shows that the row takes it from the constructor.
  DeviceList list("Réseau");
  Dict wired = network("office", "dnssd://office/", {"127.0.0.21", "127.0.0.22"});
  Dict none = network("lobby", "dnssd://lobby/", {});
  Dict cable = usb("Vantrel ZX-310", "usb://Vantrel/ZX-310?serial=S1");
  // Compares the whole row, so the full record under the last key counts too, and only the first
  // of the two addresses may appear as the location.
  EXPECT_EQ(list.rowFor(wired), (Dict{{DeviceList::kRowDevice, "office"},
                                      {DeviceList::kRowLocation, "127.0.0.21"},
                                      {DeviceList::kRowInterface, "Réseau"},
                                      {DeviceList::kRowVTDevice, wired}}));
  // An empty address list is valid and leaves the location blank.
  EXPECT_EQ(list.rowFor(none).text(DeviceList::kRowLocation), "");
  // A USB machine shows no address, even when its record has one.
  EXPECT_EQ(list.rowFor(cable).text(DeviceList::kRowLocation), "");
  EXPECT_EQ(list.rowFor(cable).text(DeviceList::kRowInterface), "USB");
}

TEST(DeviceListTest, ANewerRecordOfTheSameMachineReplacesItsRowAndTheOrderIsByName) {
  DeviceList list;
  // Added out of alphabetical order, so the expected result depends on the sort.
  list.setServiceToList(network("office", "dnssd://office/", {"127.0.0.21"}));
  list.setServiceToList(network("hall", "dnssd://hall/", {"127.0.0.22"}));
  list.setServiceToList(network("lobby", "dnssd://lobby/", {}));
  EXPECT_EQ(names(list), (std::vector<std::string>{"hall", "lobby", "office"}));

  // The same device URI on another address and under another name: one row, in its new place.
  list.setServiceToList(network("atrium", "dnssd://office/", {"127.0.0.31"}));
  // Office was last; its replacement sorts first, which shows that the row is placed anew and not
  // overwritten where it stood.
  EXPECT_EQ(names(list), (std::vector<std::string>{"atrium", "hall", "lobby"}));
  EXPECT_EQ(locations(list), (std::vector<std::string>{"127.0.0.31", "127.0.0.22", ""}));

  // The same record twice is one row.
  list.setServiceToList(network("hall", "dnssd://hall/", {"127.0.0.22"}));
  EXPECT_EQ(list.size(), 3u);

  // Records without a device URI are told apart by their whole row only.
  Dict first = usb("Vantrel ZX-310", "");
  Dict second = first;
  // This extra field is enough to keep both rows, because the compared row includes the record.
  second.set(kVTDeviceLocationID, 7);
  list.setServiceToList(first);
  list.setServiceToList(second);
  // Capitals come before small letters in the string comparison, so Vantrel precedes atrium.
  EXPECT_EQ(names(list), (std::vector<std::string>{"Vantrel ZX-310", "Vantrel ZX-310", "atrium",
                                                   "hall", "lobby"}));

  // Equal names keep their arrival order.
  EXPECT_EQ(*list.rows()[0].dict(DeviceList::kRowVTDevice), first);
  EXPECT_EQ(*list.rows()[1].dict(DeviceList::kRowVTDevice), second);
}

TEST(DeviceListTest, ARemovalTakesTheRowOfTheSameMachine) {
  DeviceList list;
  list.setServiceToList(network("office", "dnssd://office/", {"127.0.0.21"}));
  list.setServiceToList(network("hall", "dnssd://hall/", {"127.0.0.22"}));
  // A withdrawn announcement carries no addresses: the device URI finds the row.
  list.removeServiceFromList(network("office", "dnssd://office/", {}));
  EXPECT_EQ(names(list), std::vector<std::string>{"hall"});
  // Removing a machine that is not listed changes nothing.
  list.removeServiceFromList(network("nobody", "dnssd://nobody/", {}));
  EXPECT_EQ(list.size(), 1u);
  list.clear();
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
}  // namespace vt
