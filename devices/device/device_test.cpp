/*
 * Checks the exact content of device records for both sources. The network tests build a service
 * by hand with its TXT entries and addresses already filled in, pass it to initWithService and
 * compare the record, so no browse or resolve has to run. The USB tests put a fake system in
 * place, because the location of such a record is the computer's own name. Many checks read a key
 * with a fallback that would fail the test, which tells a key that is absent from one that is
 * empty.
 */
#include "devices/device/device.h"

#include <gtest/gtest.h>

#include "devices/device/device_keys.h"
#include "platform/fake/fake_dnssd.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

using platform::FakeDnsSd;
using platform::NetServiceRef;
using platform::socketAddressFromText;
using platform::txtRecord;

// Leaving txt out keeps txtData unset, which stands for a service that has no TXT record at all.
// Unless a test passes its own addresses, the service gets the single address 127.0.0.1.
NetServiceRef resolved(const std::string& name, const std::string& type,
                       std::optional<std::vector<std::string>> txt,
                       std::vector<std::string> addresses = {"127.0.0.1"}) {
  NetServiceRef service = FakeDnsSd::makeService(name, type, "local.");
  if (txt) service->txtData = txtRecord(*txt);
  for (const std::string& a : addresses) service->addresses.push_back(socketAddressFromText(a));
  return service;
}

TEST(VTDeviceNetworkRecord, PrinterOfTheAssistantCarriesEveryKey) {
  NetServiceRef printer = resolved(
      "Office Printer", "_pdl-datastream._tcp.",
      std::vector<std::string>{"usb_MFG=Acme", "usb_MDL=XJ 100", "note=2nd floor", "pdl=image/urf"},
      {"127.0.0.1", "fe80::1"});
  Dict record =
      VTDevice::initWithService(printer, std::vector<std::string>{"_pdl-datastream._tcp."});
  // The whole dictionary is compared, so an extra key fails as surely as a lost one. The printer
  // announces image/urf, yet no AirPrint key is expected, because the default style does not carry
  // it. In the URI the space of the name becomes %20.
  Dict expected{
      {"display name", "Office Printer"},
      {"model name", "Acme XJ 100"},
      {"bonjour service type", Array{"_pdl-datastream._tcp."}},
      {"USB_MFG", "Acme"},
      {"USB_MDL", "XJ 100"},
      {"location", "2nd floor"},
      {"is USB", false},
      {"is Network", true},
      {"device URI", "dnssd://Office%20Printer._pdl-datastream._tcp.local./?bidi"},
      {"IP address list", Array{"127.0.0.1", "fe80::1"}},
  };
  EXPECT_EQ(record, expected);
}

// Which TXT keys supply the maker and model depends on the service type: the scanner row takes mfg
// and mdl over usb_MFG and usb_MDL, the printer row ignores mfg and mdl, and "_http._tcp." yields
// neither. The note is read for that last type too, so "Hall" still arrives.
TEST(VTDeviceNetworkRecord, MissingTXTEntriesGiveEmptyTexts) {
  struct Case {
    const char* what;
    std::string type;
    std::optional<std::vector<std::string>> txt;
    std::string manufacturer, model, modelName, location;
  };
  const Case cases[] = {
      {"no TXT record", "_pdl-datastream._tcp.", std::nullopt, "", "", "", ""},
      {"only usb_MFG", "_ipp._tcp.", std::vector<std::string>{"usb_MFG=Acme"}, "Acme", "", "", ""},
      {"scanner reads mfg and mdl", "_scanner._tcp.",
       std::vector<std::string>{"usb_MFG=No", "usb_MDL=No", "mfg=Acme", "mdl=SC 5", "note=Lab"},
       "Acme", "SC 5", "Acme SC 5", "Lab"},
      {"printer ignores mfg and mdl", "_printer._tcp.",
       std::vector<std::string>{"mfg=Acme", "mdl=P"}, "", "", "", ""},
      {"other type reads nothing", "_http._tcp.",
       std::vector<std::string>{"usb_MFG=Acme", "usb_MDL=P", "note=Hall"}, "", "", "", "Hall"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dict record = VTDevice::initWithService(resolved("Box", c.type, c.txt), std::nullopt);
    // The fallback "absent" matches no expected value, so an empty result proves that the key is
    // there and holds the empty text.
    EXPECT_EQ(record.text(kVTDeviceUSBMFG, "absent"), c.manufacturer);
    EXPECT_EQ(record.text(kVTDeviceUSBMDL, "absent"), c.model);
    EXPECT_EQ(record.text(kVTDeviceModelName, "absent"), c.modelName);
    EXPECT_EQ(record.text(kVTDeviceLocation, "absent"), c.location);
    EXPECT_EQ(record.text(kVTDeviceDisplayName), "Box");
    EXPECT_NE(record.text(kVTDeviceDeviceURI), "");
    EXPECT_EQ(*record.array(kVTDeviceIPAddressList), (Array{"127.0.0.1"}));
    EXPECT_EQ(*record.array(kVTDeviceBonjourServiceType), Array());
  }
}

TEST(VTDeviceNetworkRecord, WithoutAServiceEveryTextAndListIsEmpty) {
  Dict record = VTDevice::initWithService(nullptr, std::vector<std::string>{"_ipp._tcp."});
  for (const char* key : {kVTDeviceDisplayName, kVTDeviceModelName, kVTDeviceUSBMFG,
                          kVTDeviceUSBMDL, kVTDeviceLocation, kVTDeviceDeviceURI}) {
    EXPECT_EQ(record.text(key, "absent"), "") << key;
  }
  EXPECT_EQ(*record.array(kVTDeviceIPAddressList), Array());
  // The list of types comes from the argument and not from the service, so it survives a null
  // service.
  EXPECT_EQ(*record.array(kVTDeviceBonjourServiceType), (Array{"_ipp._tcp."}));
  EXPECT_TRUE(record.boolean(kVTDeviceIsNetwork));
  // The fallback is true, so this passes only if the key is present and false.
  EXPECT_FALSE(record.boolean(kVTDeviceIsUSB, true));
}

// The upper case in "pdl=IMAGE/URF" shows that the URF test ignores case. Without a TXT record the
// AirPrint key is still there, as false, and the default style leaves it out altogether.
TEST(VTDeviceNetworkRecord, WirelessWizardFormHasLocationIDAndAirPrintButNoModelName) {
  NetServiceRef printer =
      resolved("P", "_pdl-datastream._tcp.",
               std::vector<std::string>{"usb_MFG=Acme", "usb_MDL=X", "pdl=IMAGE/URF"});
  Dict record = VTDevice::initWithService(printer, std::nullopt, VTNetworkRecordStyle::Skyloom);
  EXPECT_FALSE(record.contains(kVTDeviceModelName));
  ASSERT_TRUE(record.find(kVTDeviceLocationID));
  EXPECT_EQ(*record.find(kVTDeviceLocationID), Value(0));
  EXPECT_EQ(*record.find(kVTDeviceIsEnableAirPrint), Value(true));
  EXPECT_EQ(record.text(kVTDeviceUSBMDL), "X");

  Dict plain = VTDevice::initWithService(resolved("P", "_pdl-datastream._tcp.", std::nullopt),
                                         std::nullopt, VTNetworkRecordStyle::Skyloom);
  EXPECT_EQ(*plain.find(kVTDeviceIsEnableAirPrint), Value(false));
  EXPECT_FALSE(
      VTDevice::initWithService(printer, std::nullopt).contains(kVTDeviceIsEnableAirPrint));
}

TEST(VTDeviceUSBRecord, CompleteIdentityNamesTheMachineAndThisComputer) {
  platform::FakeSystem system;
  // The name is set before the record is built, since initWithUsbMFG asks for it during the call
  // and stores the text.
  system.name = "Front Desk";
  Dict record = VTDevice::initWithUsbMFG("Acme", "XJ 100", "usb://Acme/XJ%20100?serial=0A1B");
  Dict expected{
      {"display name", "Acme XJ 100"},
      {"model name", "Acme XJ 100"},
      {"bonjour service type", Array()},
      {"USB_MFG", "Acme"},
      {"USB_MDL", "XJ 100"},
      {"location", "Front Desk"},
      {"is USB", true},
      {"is Network", false},
      {"device URI", "usb://Acme/XJ%20100?serial=0A1B"},
      {"IP address list", Array()},
  };
  EXPECT_EQ(record, expected);
}

TEST(VTDeviceUSBRecord, AnyMissingPartEmptiesEveryText) {
  platform::FakeSystem system;
  using Text = std::optional<std::string>;
  // Each row leaves out a different one of the three parts, so the check cannot depend on just one
  // of them. The two flags must still mark the machine as USB.
  const std::tuple<Text, Text, Text> cases[] = {
      {std::nullopt, "XJ 100", "usb://x"},
      {"Acme", std::nullopt, "usb://x"},
      {"Acme", "XJ 100", std::nullopt},
  };
  for (const auto& [manufacturer, model, uri] : cases) {
    Dict record = VTDevice::initWithUsbMFG(manufacturer, model, uri);
    for (const char* key : {kVTDeviceDisplayName, kVTDeviceModelName, kVTDeviceUSBMFG,
                            kVTDeviceUSBMDL, kVTDeviceLocation, kVTDeviceDeviceURI}) {
      EXPECT_EQ(record.text(key, "absent"), "") << key;
    }
    EXPECT_TRUE(record.boolean(kVTDeviceIsUSB));
    EXPECT_FALSE(record.boolean(kVTDeviceIsNetwork, true));
  }
}

}  // namespace
}  // namespace vt
