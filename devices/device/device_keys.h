#pragma once
// The keys of a device record, the one value that describes a found machine.

namespace vt {

inline constexpr char kVTDeviceDisplayName[] = "display name";
inline constexpr char kVTDeviceModelName[] = "model name";
inline constexpr char kVTDeviceBonjourServiceType[] = "bonjour service type";  // list of texts
inline constexpr char kVTDeviceUSBMFG[] = "USB_MFG";
inline constexpr char kVTDeviceUSBMDL[] = "USB_MDL";
inline constexpr char kVTDeviceLocation[] = "location";
inline constexpr char kVTDeviceLocationID[] = "locationID";  // integer
inline constexpr char kVTDeviceIsUSB[] = "is USB";           // boolean
inline constexpr char kVTDeviceIsNetwork[] = "is Network";   // boolean
inline constexpr char kVTDeviceDeviceURI[] = "device URI";
inline constexpr char kVTDeviceIPAddressList[] = "IP address list";        // list of texts
inline constexpr char kVTDeviceIsEnableAirPrint[] = "is enable AirPrint";  // boolean

}  // namespace vt
