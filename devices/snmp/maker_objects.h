#pragma once
// The maker's private SNMP objects the programs read and write, as dotted OID texts.

namespace vt {

// The interface the machine is connected by: 1 wired LAN, 2 or 3 wireless.
inline constexpr char kVTActiveIFOID[] = "1.3.6.1.4.1.2435.2.4.4.1240.1.2.0";
// The device-log service setting, its operation-history setting and the cloud setting.
inline constexpr char kZEBServerSettingOID[] = "1.3.6.1.4.1.2435.2.4.3.2435.5.44.3.1.5.1";
inline constexpr char kZEBOpeHistorySettingOID[] = "1.3.6.1.4.1.2435.2.4.3.2435.5.44.4.0";
inline constexpr char kNimboSettingOID[] = "1.3.6.1.4.1.2435.2.4.3.2435.5.36.32.0";
inline constexpr char kSerialNumberOID[] = "1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5.1.0";
// The firmware information table: the row number follows the final dot.
inline constexpr char kFirmwareTableOID[] = "1.3.6.1.4.1.2435.2.4.3.99.3.1.6.1.2.";

// A machine in wireless setup mode. The objects without a final ".0" are bases that take a
// number after a dot ("%@.%d").
inline constexpr char kWLANSetupModeOID[] = "1.3.6.1.4.1.2435.2.4.3.2435.5.53.2.0";  // 1: in setup
inline constexpr char kWLANSetupEndOID[] = "1.3.6.1.4.1.2435.2.4.3.2435.5.53.3.0";
inline constexpr char kWLANInterfaceIndexBaseOID[] = "1.3.6.1.4.1.2435.2.4.4.1240.1.5.1.2";  // .2
inline constexpr char kInterfacePhysAddressBaseOID[] = "1.3.6.1.2.1.2.2.1.6";               // .1
inline constexpr char kWLANOptionMACAddressOID[] = "1.3.6.1.4.1.2435.2.4.3.1.101.1.0";
inline constexpr char kWLANOptionModeOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.1.2.0";
inline constexpr char kWLANOptionSSIDOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.1.3.0";
inline constexpr char kWLANOptionApplyOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.1.4.0";
inline constexpr char kWLANAuthenticationOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.11.0";
inline constexpr char kWLANEncryptionOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.1.0";
inline constexpr char kWLANWEPKeyIndexOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.101.1.0";
inline constexpr char kWLANWEPSizeTypeBaseOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.101.11.1.2";
inline constexpr char kWLANWEPEncodeTypeBaseOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.101.11.1.3";
inline constexpr char kWLANWEPKeyBaseOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.101.11.1.4";
inline constexpr char kWLANWPAKeyOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.102.1.0";
inline constexpr char kWLANInterfaceAddressModeBaseOID[] = "1.3.6.1.4.1.2435.2.4.4.1240.5.2.1.1.4";
inline constexpr char kWLANSwitchOverOID[] = "1.3.6.1.4.1.2435.2.4.3.1240.5.2.12.0";
inline constexpr char kWLANReportModeOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.21.0";
inline constexpr char kWLANReportStartOID[] = "1.3.6.1.4.1.2435.2.4.4.1240.1.5.1.9.2";
inline constexpr char kWLANReportStatusOID[] = "1.3.6.1.4.1.2435.2.4.3.100.11.11.23.0";

}  // namespace vt
