// The libcurl backend as a module of its own (see backend_module.h).

#include "platform/linux/curl_http.h"

extern "C" void* vtMakeCurlHttp() {
  return static_cast<vt::platform::Http*>(new vt::platform::CurlHttp());
}
