/*
 * Runs one HTTP exchange per call through libcurl's multi interface and blocks the calling thread
 * until it ends. While the loop drives libcurl, its callbacks collect header lines in an Exchange
 * on the stack and pass the body on piece by piece. The head reaches the transfer just before the
 * first piece, or after a successful end if no body came. Between steps the loop looks for a
 * cancel and for the overall deadline. What ended the loop then decides between an error text and
 * a completed response.
 */
#include "platform/linux/curl_http.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "foundation/clock.h"

namespace vt::platform {
namespace {

// How often a running exchange looks whether it was cancelled.
constexpr int kCancelPollMilliseconds = 50;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// The sizes are compared first because curl_strnequal looks only at the given count: "Expectation"
// would otherwise match "Expect". Case is ignored.
bool hasHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && curl_strnequal(key.c_str(), name.data(), name.size()))
      return true;
  }
  return false;
}

// One exchange: collects the head of the response being received and passes the body on.
struct Exchange {
  HttpTransfer& transfer;
  CURL* curl;
  // Holds the latest response's headers only, since each status line empties it.
  HttpHeaders headers;
  bool headSent = false;
  // Tells a body refused by the transfer from other failures; libcurl's own result would only say
  // that writing failed.
  bool refused = false;

  // Asks the handle for what is known so far, so it works in the middle of a transfer and after a
  // failure. The status stays 0 if no response arrived, and the length is -1 if none was
  // announced.
  HttpResponseHead head() const {
    HttpResponseHead h;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    h.status = static_cast<int>(code);
    char* url = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) h.finalURL = url;
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
      h.expectedLength = length;
    }
    h.headers = headers;
    return h;
  }

  // Called for each piece of the body and once more at a successful end; the flag lets only the
  // first call through.
  void sendHead() {
    if (headSent) return;
    headSent = true;
    transfer.response(head());
  }
};

// libcurl passes one whole header line per call, without a terminating zero. The blank line that
// ends the head has no colon and is dropped.
size_t onHeader(char* buffer, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  std::string_view line = trimmed(std::string_view(buffer, size * count));
  if (line.starts_with("HTTP/")) {
    exchange->headers.clear();  // a new response begins (after a redirect or an interim answer)
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    exchange->headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                   std::string(trimmed(line.substr(colon + 1))));
  }
  return size * count;
}

size_t onBody(char* buffer, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  exchange->sendHead();
  if (!exchange->transfer.data(std::string_view(buffer, size * count))) {
    exchange->refused = true;
    return 0;  // anything but the full count stops the exchange
  }
  return size * count;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The caller owns the list and must keep it until the transfer is over, because libcurl does not
// copy it. The defaults are left out where the request names the same header itself.
curl_slist* requestHeaders(const HttpRequest& request) {
  curl_slist* list = nullptr;
  auto add = [&list](const std::string& line) { list = curl_slist_append(list, line.c_str()); };
  // A body is sent at once, without waiting for an interim "100 Continue".
  if (!hasHeader(request.headers, "Expect")) add("Expect:");
  if (request.ignoreCache) {
    if (!hasHeader(request.headers, "Cache-Control")) add("Cache-Control: no-cache");
    if (!hasHeader(request.headers, "Pragma")) add("Pragma: no-cache");
  }
  for (const auto& [name, value] : request.headers) {
    add(value.empty() ? name + ";" : name + ": " + value);  // "Name;" sends an empty header
  }
  return list;
}

}  // namespace

// libcurl's global state belongs to the process, so it is set up once however many clients are
// made.
CurlHttp::CurlHttp() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttp::perform(const HttpRequest& request, HttpTransfer& transfer) {
  HttpResponse response;
  if (request.method != "GET" && request.method != "POST") {
    response.error = "unsupported method " + request.method;
    return response;
  }
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!curl || !multi) {
    response.error = "the HTTP client could not be set up";
    return response;
  }
  // The callbacks hold a pointer to this object, so it has to outlive the loop below.
  Exchange exchange{transfer, curl.get(), {}, false, false};
  std::unique_ptr<curl_slist, SlistDeleter> headers(requestHeaders(request));
  // The cast rounds down: 1500 ms allows 1 s of silence, and 500 ms gives 0, which is raised to 1
  // below.
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(request.timeout).count();
  auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(request.timeout).count();

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 16L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");  // no proxy taken from the environment
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Zero would select libcurl's long default rather than no waiting, hence at least 1.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(milliseconds > 0 ? milliseconds : 1));
  // The time-out also bounds every silence of the exchange: less than a byte in that time fails it.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(seconds > 0 ? seconds : 1));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
  if (request.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // The explicit size lets the body contain zero bytes. libcurl keeps only the pointer, so
    // request.body must stay unchanged during the call.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
  }

  curl_multi_add_handle(multi.get(), c);
  bool cancelled = false;
  bool overdue = false;
  // Taken before the first step, so name lookup and connecting count as well.
  const TimePoint deadline = clock().now() + request.timeout;
  int active = 1;
  while (active > 0) {
    if (curl_multi_perform(multi.get(), &active) != CURLM_OK) break;
    if (active == 0) break;
    if (transfer.cancelled()) {
      cancelled = true;
      break;
    }
    // Bytes that keep coming, a few at a time, pass the silence limit: the whole exchange is
    // bounded as well.
    if (request.boundedByTimeout && clock().now() >= deadline) {
      overdue = true;
      break;
    }
    // Returns early when a socket is ready; an idle exchange notices a cancel after about 50 ms.
    curl_multi_poll(multi.get(), nullptr, 0, kCancelPollMilliseconds, nullptr);
  }
  // Stays in place if the loop ends without a finished transfer, so that never passes for success.
  CURLcode result = CURLE_FAILED_INIT;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == c) result = message->data.result;
  }
  curl_multi_remove_handle(multi.get(), c);

  // Fills only the head part, and does so for failures too, so a status already received is kept.
  static_cast<HttpResponseHead&>(response) = exchange.head();
  // The order matters: a cancelled or overdue exchange leaves no result of its own, and a refused
  // body also shows up as a libcurl error.
  if (cancelled) {
    response.error = "cancelled";
  } else if (overdue) {
    response.error = "the exchange took longer than its time-out";
  } else if (exchange.refused) {
    response.error = "the body could not be taken";
  } else if (result != CURLE_OK) {
    response.error = curl_easy_strerror(result);
  } else {
    // A response without a body never reached onBody, so its head is sent here.
    exchange.sendHead();
    response.completed = true;
  }
  return response;
}

}  // namespace vt::platform
