// vtdiag cups-queue --uri URI --model NAME [--ppd FILE | --medium MEDIUM] [--server ADDRESS]:
// makes sure the local print scheduler has a queue for the machine at URI, as the assistant does
// when its driver package has installed: a queue with that device URI is kept, otherwise one
// named after the model is added with the PPD FILE, or with the PPD that the model information
// of MEDIUM (the folder that holds the assistant's bundle) names. ADDRESS is the scheduler's
// socket path or host:port (default: the desktop's scheduler). Prints the queue's name and
// "added" or "kept", separated by a tab; on a failure, what went wrong and what it needs.

#include <cstdio>
#include <filesystem>
#include <map>

#include "assistant/catalog/vt_lmosx_model.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/path.h"
#include "platform/linux/cups_print_queues.h"
#include "platform/print_queue_setup.h"
#include "tools/vtdiag/command.h"

namespace vtdiag {
namespace {

constexpr char kUsage[] =
    "cups-queue --uri URI --model NAME [--ppd FILE | --medium MEDIUM] [--server ADDRESS]";

// The scheduler's or the backend's words, then what is missing.
int failure(const vt::platform::PrintQueueSetupResult& result, const std::string& ppd) {
  std::fprintf(stderr, "vtdiag: %s\n", result.message.c_str());
  bool noPPD = !vt::fileExists(ppd);
  if (result.status == vt::platform::PrintQueueStatus::SchedulerDown) {
    std::fprintf(stderr,
                 "vtdiag: queues are made on a running print scheduler (CUPS): start this "
                 "computer's, or name another with --server\n");
    if (noPPD) {
      std::fprintf(stderr,
                   "vtdiag: no PPD file at %s either (the model's driver package installs it)\n",
                   ppd.c_str());
    }
  } else if (noPPD) {
    std::fprintf(stderr, "vtdiag: the model's driver package installs that PPD\n");
  }
  return 1;
}

std::string modelPPD(const std::string& mediumArgument, const std::string& model) {
  std::error_code error;
  std::string medium = std::filesystem::absolute(mediumArgument, error).string();
  std::string bundle = vt::pathAppendComponent(medium, "LumoraOSX");
  if (!vt::isDirectory(bundle)) return {};
  vt::Bundle::setMainPath(bundle);
  return vt::VTLMOSXModel::initWithName(model).text(vt::kModelPPDPath);
}

int cupsQueueCommand(const std::vector<std::string>& arguments) {
  std::map<std::string, std::string> options;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    const std::string& flag = arguments[i];
    if ((flag != "--uri" && flag != "--model" && flag != "--ppd" && flag != "--medium" &&
         flag != "--server") ||
        i + 1 >= arguments.size() || options.count(flag)) {
      return usageError(std::string("usage: vtdiag ") + kUsage);
    }
    options[flag] = arguments[i + 1];
  }
  if (!options.count("--uri") || !options.count("--model") ||
      options.count("--ppd") == options.count("--medium")) {
    return usageError(std::string("usage: vtdiag ") + kUsage);
  }
  std::string ppd = options["--ppd"];
  if (options.count("--medium")) {
    ppd = modelPPD(options["--medium"], options["--model"]);
    if (ppd.empty()) return usageError("the medium names no PPD for " + options["--model"]);
  }
  vt::platform::CupsPrintQueues scheduler(options["--server"]);
  vt::platform::PrintQueues* previous = vt::platform::setPrintQueues(&scheduler);
  vt::platform::PrintQueueSetupResult result =
      vt::platform::setUpPrintQueue(options["--uri"], options["--model"], "", ppd);
  vt::platform::setPrintQueues(previous);
  if (!result.ok()) return failure(result, ppd);
  std::printf("%s\t%s\n", result.queueName.c_str(), result.existed ? "kept" : "added");
  return 0;
}

const Registration registration("cups-queue", kUsage, cupsQueueCommand);

}  // namespace
}  // namespace vtdiag
