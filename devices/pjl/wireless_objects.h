#pragma once
// The numbered objects of the machine's wireless configuration dialect, read and written under
// the PJL variable OBJVTNET, as the texts that go on the wire. The product's setting and scan
// jobs and the simulator's machine both name them from here. An object with a final ".n" is the
// n-th of its kind (".1" WEP key 1, ".2" the wireless interface); the scan answer's columns end
// in ".*", one value a network or certificate row.

namespace vt {

// The scan: writing the start object begins it.
inline constexpr char kWirelessScanStartObject[] = "458845";

// The capability record of the scan answer (its LDEV/VDEV lines).
inline constexpr char kWirelessModesObject[] = "458842";           // configuration modes
inline constexpr char kWirelessChannelsObject[] = "458843";        // such as 1;3;4-8;11;12
inline constexpr char kCACertificateCountObject[] = "459333";      // CA certificates
inline constexpr char kDeviceCertificateCountObject[] = "459329";  // client certificates
inline constexpr char kWirelessMACAddressObject[] = "458971.2";    // written back unchanged

// The columns of a network row (LAP/VAP lines).
inline constexpr char kNetworkSSIDColumn[] = "458848.*";
inline constexpr char kNetworkCommModeColumn[] = "458850.*";  // 1 access point, 2 ad hoc
inline constexpr char kNetworkChannelColumn[] = "458851.*";
inline constexpr char kNetworkSignalColumn[] = "458852.*";
inline constexpr char kNetworkSecurityColumn[] = "458853.*";   // 1 none, 2 personal, 3 enterprise
inline constexpr char kNetworkEncryptedColumn[] = "458854.*";  // 1 none, 2 encrypted
inline constexpr char kNetworkAuthenticationColumn[] = "459713.*";  // method code
inline constexpr char kNetworkEncryptionColumn[] = "459714.*";      // method code
inline constexpr char kNetworkStandardColumn[] = "459884.*";

// The columns of a client certificate row (LCE/VCE lines).
inline constexpr char kCertificateIndexColumn[] = "459331.*";
inline constexpr char kCertificateNameColumn[] = "459332.*";  // hex text of UTF-8

// A setting job: the progress object first, the setting-end object last.
inline constexpr char kSettingProgressObject[] = "458867";  // 0 written; read: 1 done, 2 failed
inline constexpr char kSettingEndObject[] = "458865";       // 1, or 12 from the simple wizard
inline constexpr char kReportCodeObject[] = "459619";       // read after a failed setting
inline constexpr char kWiredInterfaceEnabledObject[] = "459138.1";
inline constexpr char kWirelessInterfaceEnabledObject[] = "459138.2";
inline constexpr char kWirelessModeObject[] = "458876";
inline constexpr char kSSIDObject[] = "458877";
inline constexpr char kCommModeObject[] = "458878";
inline constexpr char kChannelObject[] = "458879";
inline constexpr char kEncryptionObject[] = "458880";
inline constexpr char kAuthenticationObject[] = "458881";
inline constexpr char kWEPKeyInUseObject[] = "458885";
inline constexpr char kWEPKey1SizeObject[] = "458887.1";
inline constexpr char kWEPKey1TypeObject[] = "458888.1";
inline constexpr char kWEPKeyObject[] = "458889";  // secret; key 1 is kWEPKey1Object
inline constexpr char kWEPKey1Object[] = "458889.1";
inline constexpr char kPreSharedKeyObject[] = "458890";  // secret; in .0/.1 halves when long
inline constexpr char kUserIDObject[] = "459377";        // in .0/.1 halves when long
inline constexpr char kUserPasswordObject[] = "459378";  // secret
inline constexpr char kInnerAuthenticationObject[] = "459337";
inline constexpr char kServerIDObject[] = "459338";  // in .0/.1 halves when long
inline constexpr char kServerCertificateObject[] = "459339";
inline constexpr char kClientCertificateObject[] = "459340";
inline constexpr char kAddressModeObject[] = "458970.2";  // 7 static, 0 automatic
inline constexpr char kIPAddressObject[] = "458967.2";
inline constexpr char kSubnetMaskObject[] = "458968.2";
inline constexpr char kGatewayObject[] = "458969.2";

}  // namespace vt
