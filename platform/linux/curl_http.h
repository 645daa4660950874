#pragma once
// The Http backend on libcurl. It uses no proxy and reads nothing from the environment; only
// http and https are spoken, also on redirects.

#include "platform/http.h"

namespace vt::platform {

class CurlHttp : public Http {
 public:
  CurlHttp();
  HttpResponse perform(const HttpRequest& request, HttpTransfer& transfer) override;
};

}  // namespace vt::platform
