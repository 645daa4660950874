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

}  // namespace vt
