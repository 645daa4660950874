/*
 * Makes the libcurl client the Linux default; the caller owns it.
 */
#include "platform/linux/curl_http.h"
#include "platform/linux_defaults.h"

namespace vt::platform {

Http* makeLinuxHttp() { return new CurlHttp(); }

}  // namespace vt::platform
