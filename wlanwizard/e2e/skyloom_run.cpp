#include "wlanwizard/e2e/skyloom_run.h"

#include <filesystem>
#include <fstream>

#include "foundation/files.h"

namespace vt::e2e {
namespace {

std::string tavoFile(const ProgramRun& run, const std::string& name) {
  return run.mediumPath(std::string(kSkyloomBundle) + "/Resources/TAVO/" + name);
}

}  // namespace

bool placeTAVOStandIn(const ProgramRun& run, int status) {
  std::error_code error;
  std::filesystem::create_directories(tavoFile(run, ""), error);
  // Replaces a TAVO already there. A successful copy clears error, so the result tells of the
  // copy, which cannot succeed without the folder.
  std::filesystem::copy_file(TAVO_STAND_IN, tavoFile(run, "TAVO"),
                             std::filesystem::copy_options::overwrite_existing, error);
  setTAVOStandInStatus(run, status);
  return !error;
}

void setTAVOStandInStatus(const ProgramRun& run, int status) {
  writeFileAtomically(tavoFile(run, "status"), std::to_string(status));
}

void holdTAVOStandIn(const ProgramRun& run) {
  writeFileAtomically(tavoFile(run, "hold"), "");
}

void releaseTAVOStandIn(const ProgramRun& run) {
  writeFileAtomically(tavoFile(run, "release"), "");
}

std::vector<std::string> tavoStandInArguments(const ProgramRun& run) {
  std::vector<std::string> lines;
  // A missing file leaves the stream failed, so the loop adds nothing.
  std::ifstream in(tavoFile(run, "arguments"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

SkyloomControl skyloomLaunchedBy(const ProgramRun& run) {
  // The control keeps a reference to run, so run must outlive it and its copies.
  return SkyloomControl([&run](const std::string& request, Dict arguments) {
    return run.control(request, std::move(arguments));
  });
}

SkyloomControl skyloomStartedInside(const ProgramRun& run) {
  return SkyloomControl([&run](const std::string& request, Dict arguments) {
    // Names the wizard's bundle, as the run's own program may be the assistant; the reference to
    // run is kept here too.
    return run.controlOf(kSkyloomBundle, request, std::move(arguments));
  });
}

}  // namespace vt::e2e
