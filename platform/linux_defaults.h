#pragma once
// The Linux backends the accessors fall back on when no other backend is installed, each made on
// first use. The platform libraries make them directly (linux/*_default.cpp); a program that
// defines these functions itself (linux/deferred_backends.cpp) replaces those definitions, so
// it links neither the backends nor their C libraries.

namespace vt::platform {

class DnsSd;
class Http;
class PrintQueues;
class USB;

DnsSd* makeLinuxDnsSd();
Http* makeLinuxHttp();
PrintQueues* makeLinuxPrintQueues();
USB* makeLinuxUSB();

}  // namespace vt::platform
