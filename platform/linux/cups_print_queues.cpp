/*
 * Lists the scheduler's print queues and adds new ones by sending IPP requests through the CUPS
 * library. Each listing or adding opens its own connection, bounded by the object's time limit,
 * and closes it on return, so no connection state passes between calls. Adding first tries with
 * the user's own rights and turns to lpadmin through the elevated runner only when the scheduler
 * refuses for want of rights. Failures are read from the CUPS library's last error, so they must
 * be fetched before another CUPS request runs on the same thread.
 */
#include "platform/linux/cups_print_queues.h"

#include <cups/cups.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plist.h"

namespace vt::platform {
namespace {

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;
using Message = std::unique_ptr<ipp_t, IppDelete>;

// No password prompt on a terminal: a user without the right goes the elevated way.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

// Gives a null connection when the scheduler cannot be reached within the limit. The same limit
// then bounds each wait on the open connection, not the request as a whole.
Connection connect(const std::string& server, double limitSeconds) {
  std::string host = server.empty() ? cupsServer() : server;
  int port = ippPort();
  if (!host.empty() && host[0] != '/') {
    // Only a colon with no closing bracket after it starts a port: "localhost:8631" gives host
    // "localhost" and port 8631, while "[::1]" stays whole and keeps the default port. A name
    // starting with a slash is a socket path and is not split at all.
    std::size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
      port = std::atoi(host.c_str() + colon + 1);
      host.resize(colon);
    }
  }
  // CUPS keeps this callback per thread, so it is set at every connect, on the thread that will
  // send the request.
  cupsSetPasswordCB2(noPassword, nullptr);
  Connection http(httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                               1, static_cast<int>(limitSeconds * 1000), nullptr));
  // A scheduler that stops answering ends the request instead of holding the caller.
  if (http) httpSetTimeout(http.get(), limitSeconds, nullptr, nullptr);
  return http;
}

// The cancelled status belongs here because noPassword gives no password, which CUPS reports as
// authentication cancelled.
bool refusedForRights(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_FORBIDDEN ||
         status == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
         status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

PrintQueueOutcome failure(PrintQueueStatus status, std::string message) {
  return PrintQueueOutcome{status, std::move(message)};
}

PrintQueueOutcome schedulerDown(const std::string& server) {
  return failure(PrintQueueStatus::SchedulerDown, "no print scheduler answers at " + server);
}

// The outcome of a request that gave no success status. Without a response, an internal error
// is the library's own: the connection broke or the scheduler fell silent.
PrintQueueOutcome requestFailure(const std::string& server, bool answered) {
  ipp_status_t status = cupsLastError();
  std::string text = cupsLastErrorString() ? cupsLastErrorString() : ippErrorString(status);
  if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
      (!answered && status == IPP_STATUS_ERROR_INTERNAL)) {
    return failure(PrintQueueStatus::SchedulerDown,
                   "the print scheduler at " + server + " does not answer: " + text);
  }
  if (refusedForRights(status)) return failure(PrintQueueStatus::NotAllowed, text);
  return failure(PrintQueueStatus::Refused, "the print scheduler refused: " + text);
}

// The first value of the attribute, or null when it holds no string. The pointer belongs to the
// response and must be copied before that is freed.
const char* text(ipp_attribute_t* attr) {
  return ippGetString(attr, 0, nullptr);
}

// A PPD is one of the medium's files: it is bound by the medium's limit.
constexpr std::size_t kPPDMaxBytes = kPlistMaxBytes;

// An unnamed in-memory file holding the bytes, read from its start; -1 when it cannot be made.
int memoryFile(const std::string& bytes) {
  int fd = ::memfd_create("ppd", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // A write may take fewer bytes than asked, so the loop goes on from where the last one stopped.
  // An interrupted write is retried; any other error, or a write of nothing, leaves bytes over and
  // fails below.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Writing left the offset at the end of the file; without the seek back, a reader of this
  // descriptor would find nothing.
  if (left > 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// The program's path becomes pkexec's first argument, followed by the program's own, each as a
// separate list element.
ProcessResult CupsPrintQueues::runWithPkexec(const std::string& program,
                                             const std::vector<std::string>& arguments) {
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return runProcess("pkexec", all);
}

std::string CupsPrintQueues::serverText() const {
  return server_.empty() ? cupsServer() : server_;
}

std::optional<std::vector<PrintQueue>> CupsPrintQueues::queues(PrintQueueOutcome& outcome) {
  Connection http = connect(server_, limit_.count());
  if (!http) {
    outcome = schedulerDown(serverText());
    logFormat("! %s", outcome.message.c_str());
    return std::nullopt;
  }
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  static const char* const wanted[] = {"printer-name", "device-uri"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  // cupsDoRequest frees the request whether or not it succeeds, so only the response needs an
  // owner here.
  Message response(cupsDoRequest(http.get(), request, "/"));
  std::vector<PrintQueue> found;
  // A scheduler without any queue answers "not found".
  if (!response || (cupsLastError() > IPP_STATUS_OK_CONFLICTING &&
                    cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)) {
    // A "not found" answer does not come here: it goes on to the loop, finds no printer group and
    // gives an empty list, which callers can tell from the nullopt of a failure.
    outcome = requestFailure(serverText(), response != nullptr);
    logFormat("! the print queues cannot be listed: %s", outcome.message.c_str());
    return std::nullopt;
  }
  // The response is one flat run of attributes in which a group other than the printer group marks
  // the end of a queue. With printers A and B, the separator between them stores A and resets
  // current; B has nothing after it and is stored after the loop. A queue without a name is
  // dropped.
  PrintQueue current;
  bool inPrinter = false;
  for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr;
       attr = ippNextAttribute(response.get())) {
    if (ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
      if (inPrinter && !current.name.empty()) found.push_back(current);
      current = PrintQueue{};
      inPrinter = false;
      continue;
    }
    inPrinter = true;
    const char* name = ippGetName(attr);
    if (!name) continue;
    if (std::string(name) == "printer-name" && text(attr)) current.name = text(attr);
    if (std::string(name) == "device-uri" && text(attr)) current.deviceURI = text(attr);
  }
  if (inPrinter && !current.name.empty()) found.push_back(current);
  outcome = PrintQueueOutcome{};
  return found;
}

PrintQueueOutcome CupsPrintQueues::addQueue(const NewPrintQueue& queue) {
  // The scheduler gets the bytes checked here, never a stream of whatever the path names
  // (a device without end, a FIFO that blocks): a regular file of the medium's size at most.
  std::optional<std::string> ppd = readRegularFile(queue.ppdPath, kPPDMaxBytes);
  if (!ppd) {
    PrintQueueOutcome outcome =
        failure(PrintQueueStatus::Refused, "no PPD file at " + queue.ppdPath);
    logFormat("! print queue %s not added: %s", queue.name.c_str(), outcome.message.c_str());
    return outcome;
  }
  Connection http = connect(server_, limit_.count());
  if (!http) {
    PrintQueueOutcome outcome = schedulerDown(serverText());
    logFormat("! print queue %s not added: %s", queue.name.c_str(), outcome.message.c_str());
    return outcome;
  }
  char printerURI[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, printerURI, sizeof printerURI, "ipp", nullptr, "localhost",
                   0, "/printers/%s", queue.name.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerURI);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr,
               queue.deviceURI.c_str());
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr,
               queue.description.c_str());
  if (!queue.location.empty()) {
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-location", nullptr,
                 queue.location.c_str());
  }
  // Idle and accepting make the new queue usable at once; the -E of lpadminArguments does the same
  // on the elevated way.
  ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
  int ppdFile = memoryFile(*ppd);
  if (ppdFile < 0) {
    // The request has not been sent yet, so it is still owned here and must be freed by hand.
    ippDelete(request);
    PrintQueueOutcome outcome = failure(PrintQueueStatus::Refused, "the PPD cannot be held");
    logFormat("! print queue %s not added: %s", queue.name.c_str(), outcome.message.c_str());
    return outcome;
  }
  // The PPD's bytes follow the attributes as the request's document. The call frees the request
  // but leaves the descriptor open for the caller to close.
  Message response(cupsDoIORequest(http.get(), request, "/admin/", ppdFile, -1));
  ::close(ppdFile);
  if (response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
    logFormat("print queue %s added for %s", queue.name.c_str(), queue.deviceURI.c_str());
    return PrintQueueOutcome{};
  }
  // Only a refusal for rights leads to the elevated attempt; a silent scheduler or a rejected
  // request is returned as it is, without asking the user for administrator rights.
  PrintQueueOutcome outcome = requestFailure(serverText(), response != nullptr);
  if (outcome.status == PrintQueueStatus::NotAllowed) {
    logFormat("print queue %s: the scheduler asks for administrator rights (%s)",
              queue.name.c_str(), outcome.message.c_str());
    return addQueueAsAdministrator(queue);
  }
  logFormat("! print queue %s not added: %s", queue.name.c_str(), outcome.message.c_str());
  return outcome;
}

PrintQueueOutcome CupsPrintQueues::addQueueAsAdministrator(const NewPrintQueue& queue) {
  ProcessResult result = elevated_(kLpadminPath, lpadminArguments(queue, server_));
  if (result.exitedNormally() && result.exitStatus == 0) {
    logFormat("print queue %s added for %s by lpadmin", queue.name.c_str(),
              queue.deviceURI.c_str());
    return PrintQueueOutcome{};
  }
  // Every failure of the elevated attempt is reported as NotAllowed, whether lpadmin never started
  // or ended badly; only the message tells them apart.
  PrintQueueOutcome outcome =
      failure(PrintQueueStatus::NotAllowed,
              !result.started ? "lpadmin could not be started with administrator rights"
                              : "lpadmin with administrator rights ended with status " +
                                    std::to_string(result.exitStatus));
  logFormat("! print queue %s not added: %s", queue.name.c_str(), outcome.message.c_str());
  return outcome;
}

std::vector<std::string> lpadminArguments(const NewPrintQueue& queue, const std::string& server) {
  std::vector<std::string> arguments;
  // An empty server leaves -h out, so lpadmin picks its own default scheduler. When given, -h must
  // come before the options that act on the queue.
  if (!server.empty()) arguments.insert(arguments.end(), {"-h", server});
  arguments.insert(arguments.end(),
                   {"-p", queue.name, "-v", queue.deviceURI, "-D", queue.description});
  if (!queue.location.empty()) arguments.insert(arguments.end(), {"-L", queue.location});
  // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
  // -p lpadmin takes it as a demand for encryption.
  arguments.insert(arguments.end(), {"-P", queue.ppdPath, "-E"});
  return arguments;
}

}  // namespace vt::platform
