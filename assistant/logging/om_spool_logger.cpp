/*
 * Turns events into JSON lines, spools them and uploads the spool, all from one background queue.
 * The logger's methods run on the caller's thread: they check the permission, copy what the task
 * needs and post it. The worker runs tasks one at a time in the order posted, so an upload
 * includes the events written before it, and a withdrawal also clears events still queued ahead of
 * it. Tasks hold copies and no pointer to the logger, so a logger may be destroyed right after a
 * call.
 */
#include "assistant/logging/om_spool_logger.h"

#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "assistant/logging/analytics_spool.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "platform/http.h"
#include "platform/system.h"

namespace vt {
namespace {

constexpr std::int64_t kDefaultRotateLines = 50;
constexpr std::int64_t kDefaultRemainHours = 72;
constexpr auto kUploadTimeout = std::chrono::seconds(10);

// The one worker that touches the spool and the network, in the order work was handed over.
// At the end of the process it finishes what is queued before it goes.
class SpoolWorker {
 public:
  static SpoolWorker& shared() {
    static SpoolWorker worker;
    return worker;
  }

  void post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> g(mutex_);
      tasks_.push_back(std::move(task));
    }
    // Worker and idle waiters share one condition variable, so all are woken and each checks its
    // own condition.
    cv_.notify_all();
  }

  bool waitUntilIdle(Duration timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the last task has left the queue while it still runs, and
    // busy_ covers that time.
    return clock().waitUntil(cv_, lock, clock().now() + timeout,
                             [&] { return tasks_.empty() && !busy_; });
  }

  ~SpoolWorker() {
    {
      std::lock_guard<std::mutex> g(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    // run() returns only once the queue is empty, so the join also waits for tasks that were still
    // queued.
    thread_.join();
  }

 private:
  SpoolWorker() : thread_([this] { run(); }) {}

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      // An idle worker waits for work, not for a time.
      cv_.wait(lock, [&] { return !tasks_.empty() || stopping_; });
      // Reached with an empty queue only when stopping; otherwise the remaining tasks go first.
      if (tasks_.empty()) return;
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      busy_ = true;
      // The task runs without the lock, so callers can post while a slow upload is under way.
      lock.unlock();
      task();
      lock.lock();
      busy_ = false;
      cv_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool busy_ = false;
  bool stopping_ = false;
  // Declared last because the thread starts in the constructor and uses the members above at once.
  std::thread thread_;
};

// Zero and negative numbers give the fallback: rotateLines -5 becomes 50. This also keeps the
// later conversion to an unsigned size from wrapping.
std::int64_t positiveNumber(const Dict& configuration, std::string_view key,
                            std::int64_t fallback) {
  std::int64_t n = configuration.integer(key, fallback);
  return n > 0 ? n : fallback;
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void appendJsonValue(std::string& out, const Value& value) {
  if (value.isText()) {
    appendJsonString(out, *value.asText());
  } else if (value.isBoolean()) {
    out += *value.asBoolean() ? "true" : "false";
  } else if (value.isInteger()) {
    out += std::to_string(*value.asInteger());
  } else {
    out += "null";  // events carry texts; anything else has no meaning to the server
  }
}

void upload(AnalyticsSpool& spool, const std::string& baseUrl) {
  AnalyticsSpool::Batch batch = spool.pending();
  // An empty spool ends here, so it causes neither a request nor the log line about the address.
  if (batch.files.empty()) return;
  if (baseUrl.empty()) {
    logLine("analytics: no upload address; the spool is kept");
    return;
  }
  platform::HttpRequest request;
  request.method = "POST";
  request.url = baseUrl;
  request.headers = {{"Content-Type", "application/x-ndjson"}};
  // Moves the text only; the file list stays in the batch for the removal below.
  request.body = std::move(batch.lines);
  request.timeout = kUploadTimeout;
  platform::HttpResponse response = platform::httpPerform(request);
  // Only a completed 2xx answer removes files, and only those of this batch. A 503 or a broken
  // connection leaves them for the next upload.
  if (response.completed && response.status >= 200 && response.status < 300) {
    spool.remove(batch.files);
    return;
  }
  if (response.completed) {
    logFormat("analytics: upload refused with status %d; the spool is kept", response.status);
  } else {
    logFormat("analytics: upload failed (%s); the spool is kept", response.error.c_str());
  }
}

}  // namespace

std::string encodeLogLine(const Dict& event, std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = "{\"time\":";
  appendJsonString(line, stamp);
  // The time always comes first, so each entry can start with a comma. An empty event gives an
  // object with the time alone.
  for (const auto& [key, value] : event) {
    line += ',';
    appendJsonString(line, key);
    line += ':';
    appendJsonValue(line, value);
  }
  line += '}';
  return line;
}

std::unique_ptr<OmLogger> OmLogger::initWithConfiguration(const Dict& configuration) {
  return std::make_unique<OmSpoolLogger>(configuration, OmSpoolLogger::defaultSpoolFolder());
}

OmSpoolLogger::OmSpoolLogger(const Dict& configuration, std::string spoolFolder)
    : folder_(std::move(spoolFolder)),
      rotateLines_(static_cast<std::size_t>(
          positiveNumber(configuration, "rotateLines", kDefaultRotateLines))),
      remainHours_(positiveNumber(configuration, "remainHours", kDefaultRemainHours)),
      baseUrl_(configuration.text("vtanalytics.baseUrl")) {}

std::string OmSpoolLogger::defaultSpoolFolder() {
  return pathAppendComponent(platform::system().userStateFolder(), "vtanalytics");
}

bool OmSpoolLogger::waitUntilIdle(Duration timeout) {
  return SpoolWorker::shared().waitUntilIdle(timeout);
}

void OmSpoolLogger::setPermission(bool allowed) {
  // The flag changes at once on the caller's thread, so later events are refused even before the
  // worker has cleared the spool.
  permission_ = allowed;
  if (allowed) return;
  AnalyticsSpool spool(folder_, rotateLines_, remainHours_);
  SpoolWorker::shared().post([spool]() mutable { spool.clear(); });
}

void OmSpoolLogger::writeLog(const Dict& event) {
  if (!permission_) return;
  AnalyticsSpool spool(folder_, rotateLines_, remainHours_);
  // The line is made here so that its time is that of the event, not of the moment the worker
  // reaches it.
  std::string line = encodeLogLine(event, std::chrono::system_clock::now());
  SpoolWorker::shared().post([spool, line]() mutable {
    spool.dropExpired();
    if (!spool.append(line)) logLine("analytics: the spool could not be written");
  });
}

void OmSpoolLogger::forceUpload() {
  if (!permission_) return;
  AnalyticsSpool spool(folder_, rotateLines_, remainHours_);
  SpoolWorker::shared().post([spool, url = baseUrl_]() mutable {
    // Expired files go first, so that they are not sent.
    spool.dropExpired();
    upload(spool, url);
  });
}

}  // namespace vt
