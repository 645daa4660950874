#include "platform/http.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux_defaults.h"

namespace vt::platform {
namespace {

std::atomic<Http*> installed{nullptr};
constexpr int kFirstErrorStatus = 400;

std::string notSavedText(int error) {
  return std::string("the body could not be saved: ") + std::strerror(error);
}

// Gives the file that holds a whole body (savedFile, when there is one) the output file's name;
// when that fails, removes it and fails the response with the cause.
void moveIntoPlace(const std::string& savedFile, const std::string& outputFile,
                   HttpResponse& response) {
  if (savedFile.empty() || rename(savedFile.c_str(), outputFile.c_str()) == 0) return;
  int error = errno;
  unlink(savedFile.c_str());
  response.completed = false;
  response.error = notSavedText(error);
  response.fileError = error;
}

// Where the pieces of a body go: a temporary file beside the output file, a callback, or memory.
class BodySink : public HttpTransfer {
 public:
  BodySink(const HttpRequest& request, std::function<void(const HttpResponseHead&)> onResponse,
           std::function<void(std::string_view)> onData,
           std::function<void(std::uint64_t)> onWritten, std::function<bool()> isCancelled)
      : onResponse_(std::move(onResponse)),
        onData_(std::move(onData)),
        onWritten_(std::move(onWritten)),
        isCancelled_(std::move(isCancelled)),
        outputFile_(request.outputFile),
        maxBodyBytes_(request.maxBodyBytes),
        failOnErrorStatus_(request.failOnErrorStatus) {}

  ~BodySink() override {
    if (fd_ >= 0) {
      close(fd_);
      unlink(tempPath_.c_str());
    }
  }

  // Opens the temporary file; false (with the cause in response) when it cannot be made.
  bool open(HttpResponse& response) {
    if (outputFile_.empty()) return true;
    std::string pattern = outputFile_ + ".XXXXXX";
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) {
      response.fileError = errno;
      response.error = "the output file could not be created: " + std::string(std::strerror(errno));
      return false;
    }
    tempPath_ = pattern;
    fchmod(fd_, 0644);
    return true;
  }

  void response(const HttpResponseHead& head) override {
    if (failOnErrorStatus_ && head.status >= kFirstErrorStatus) {
      failure_ = "the server answered with status " + std::to_string(head.status);
    }
    if (failure_.empty() && maxBodyBytes_ > 0 && head.expectedLength > 0 &&
        static_cast<std::uint64_t>(head.expectedLength) > maxBodyBytes_) {
      failure_ = tooLarge();
    }
    // A body that the disk cannot hold fails now rather than when the disk is full. File
    // systems that cannot reserve space find out as the pieces are written.
    if (fd_ >= 0 && failure_.empty() && head.expectedLength > 0 &&
        fallocate(fd_, 0, 0, static_cast<off_t>(head.expectedLength)) != 0 &&
        (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
      notSaved(errno);
    }
    if (onResponse_) onResponse_(head);
  }

  bool data(std::string_view piece) override {
    received_ += piece.size();
    if (maxBodyBytes_ > 0 && received_ > maxBodyBytes_) failure_ = tooLarge();
    if (!failure_.empty()) return false;
    if (fd_ >= 0) {
      while (!piece.empty()) {
        ssize_t n = write(fd_, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          notSaved(n < 0 ? errno : ENOSPC);
          return false;
        }
        piece.remove_prefix(static_cast<std::size_t>(n));
      }
      if (onWritten_) onWritten_(received_);
      return true;
    }
    if (onData_) {
      onData_(piece);
    } else {
      body_.append(piece);
    }
    return true;
  }

  bool cancelled() const override { return isCancelled_ && isCancelled_(); }

  // Moves the body into the response. A file that is whole on the disk keeps its temporary name
  // (savedFile) until it is given the output file's; any other is removed.
  void finish(HttpResponse& response) {
    if (!failure_.empty()) {
      response.completed = false;
      response.error = failure_;
      response.fileError = fileError_;
      body_.clear();
    }
    if (fd_ < 0) {
      response.body = std::move(body_);
      return;
    }
    // Only a file that is whole on the disk is kept.
    if (response.completed &&
        (ftruncate(fd_, static_cast<off_t>(received_)) != 0 || fsync(fd_) != 0)) {
      notSaved(errno);
    }
    int closed = close(fd_);
    if (closed != 0 && failure_.empty()) notSaved(errno);
    fd_ = -1;
    if (response.completed && failure_.empty()) {
      savedFile_ = tempPath_;
      return;
    }
    unlink(tempPath_.c_str());
    if (response.completed) {
      response.completed = false;
      response.error = failure_;
      response.fileError = fileError_;
    }
  }

  // After finish: the temporary file that holds the whole body, empty when there is none.
  const std::string& savedFile() const { return savedFile_; }

 private:
  std::string tooLarge() const {
    return "the body is larger than " + std::to_string(maxBodyBytes_) + " bytes";
  }
  void notSaved(int error) {
    fileError_ = error;
    failure_ = notSavedText(error);
  }

  std::function<void(const HttpResponseHead&)> onResponse_;
  std::function<void(std::string_view)> onData_;
  std::function<void(std::uint64_t)> onWritten_;
  std::function<bool()> isCancelled_;
  std::string outputFile_;
  std::string tempPath_;
  std::string savedFile_;
  std::string body_;
  int fd_ = -1;
  std::size_t maxBodyBytes_;
  bool failOnErrorStatus_;
  std::size_t received_ = 0;
  std::string failure_;  // why data() stopped the exchange, or why the file was not kept
  int fileError_ = 0;
};

// Performs the request; a whole body saved to a file is left under its temporary name.
HttpResponse runRequest(const HttpRequest& request, BodySink& sink) {
  HttpResponse failed;
  if (!sink.open(failed)) return failed;
  HttpResponse response = http().perform(request, sink);
  sink.finish(response);
  return response;
}

}  // namespace

std::string HttpResponseHead::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
      return value;
  }
  return {};
}

Http& http() {
  Http* h = installed.load();
  if (h) return *h;
  static Http* fallback = makeLinuxHttp();  // lives as long as the process
  return *fallback;
}

Http* setHttp(Http* backend) {
  return installed.exchange(backend);
}

HttpResponse httpPerform(const HttpRequest& request) {
  BodySink sink(request, nullptr, nullptr, nullptr, nullptr);
  HttpResponse response = runRequest(request, sink);
  moveIntoPlace(sink.savedFile(), request.outputFile, response);
  return response;
}

struct HttpTask::State {
  std::mutex mutex;
  bool cancelled = false;  // under mutex: decides whether anything more is posted to the loop
  // Under mutex: the file holding the whole body while the end waits on the loop; it takes the
  // output file's name as the end is told, and a cancel before then removes it.
  std::string savedFile;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{true};
  // The bytes written to the output file, and whether a report of them waits on the loop.
  std::atomic<std::uint64_t> written{0};
  std::atomic<bool> writtenPending{false};
  RunLoop* loop;
  Callbacks callbacks;

  // Posts work to the loop unless the task was cancelled; the work itself checks again.
  void deliver(std::function<void(State&)> work, const std::shared_ptr<State>& self) {
    std::lock_guard<std::mutex> g(mutex);
    if (cancelled) return;
    loop->post([self, work = std::move(work)] {
      if (self->stop.load()) return;
      work(*self);
    });
  }

  // Posts the end of the exchange: the saved file (if any) takes the output file's name on the
  // loop, just before the finished callback, unless the task is cancelled first.
  void deliverEnd(HttpResponse response, const std::string& saved, const std::string& outputFile,
                  const std::shared_ptr<State>& self) {
    std::lock_guard<std::mutex> g(mutex);
    if (cancelled) {
      if (!saved.empty()) unlink(saved.c_str());
      return;
    }
    savedFile = saved;
    loop->post([self, response = std::move(response), outputFile]() mutable {
      {
        std::lock_guard<std::mutex> g(self->mutex);
        if (self->cancelled) return;  // the cancel removed the saved file
        moveIntoPlace(self->savedFile, outputFile, response);
        self->savedFile.clear();
      }
      self->running = false;
      if (self->callbacks.finished) self->callbacks.finished(response);
    });
  }
};

HttpTask::HttpTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<HttpTask> HttpTask::start(HttpRequest request, Callbacks callbacks, RunLoop& loop) {
  auto state = std::make_shared<State>();
  state->loop = &loop;
  state->callbacks = std::move(callbacks);
  std::unique_ptr<HttpTask> task(new HttpTask(state));
  task->worker_ = std::thread([state, request = std::move(request)] {
    std::function<void(std::string_view)> onData;
    if (state->callbacks.data) {
      onData = [state](std::string_view piece) {
        state->deliver([piece = std::string(piece)](State& s) { s.callbacks.data(piece); }, state);
      };
    }
    std::function<void(std::uint64_t)> onWritten;
    if (state->callbacks.written) {
      onWritten = [state](std::uint64_t bytes) {
        state->written = bytes;
        if (state->writtenPending.exchange(true)) return;  // the report waiting tells these too
        state->deliver(
            [](State& s) {
              s.writtenPending = false;
              s.callbacks.written(s.written.load());
            },
            state);
      };
    }
    BodySink sink(
        request,
        [state](const HttpResponseHead& head) {
          state->deliver(
              [head](State& s) {
                if (s.callbacks.response) s.callbacks.response(head);
              },
              state);
        },
        std::move(onData), std::move(onWritten), [state] { return state->stop.load(); });
    HttpResponse response = runRequest(request, sink);
    state->deliverEnd(std::move(response), sink.savedFile(), request.outputFile, state);
  });
  return task;
}

void HttpTask::cancel() {
  std::lock_guard<std::mutex> g(state_->mutex);
  state_->cancelled = true;
  state_->stop = true;
  state_->running = false;
  // A whole body whose end is not yet told: the user who cancelled gets no file.
  if (!state_->savedFile.empty()) {
    unlink(state_->savedFile.c_str());
    state_->savedFile.clear();
  }
}

bool HttpTask::running() const {
  return state_->running.load();
}

HttpTask::~HttpTask() {
  cancel();
  if (worker_.joinable()) worker_.join();
}

}  // namespace vt::platform
