#pragma once
// Skyloom in the end-to-end runs of gui/testing/program_run.h: where its bundle lies in the
// medium, TAVO's stand-in placed where the wizard's path file names TAVO (it records its
// arguments and ends with the status set), and the wizard's test control, whether the test
// launched it or the assistant did.

#include <string>
#include <vector>

#include "gui/testing/program_run.h"
#include "wlanwizard/e2e/skyloom_control.h"

namespace vt::e2e {

inline constexpr char kSkyloomBundle[] = "Utilities/Skyloom";

// Puts TAVO's stand-in in place of TAVO in the run's medium, ending with the status.
bool placeTAVOStandIn(const ProgramRun& run, int status);
void setTAVOStandInStatus(const ProgramRun& run, int status);
// While held, the stand-in waits (at most a minute) before it ends, until released.
void holdTAVOStandIn(const ProgramRun& run);
void releaseTAVOStandIn(const ProgramRun& run);
// Its arguments, one a line; empty until it has run.
std::vector<std::string> tavoStandInArguments(const ProgramRun& run);

// The wizard of a run that launched it, or of one whose assistant starts it (or that launched
// it beside the assistant with ProgramRun::launchOf).
SkyloomControl skyloomLaunchedBy(const ProgramRun& run);
SkyloomControl skyloomStartedInside(const ProgramRun& run);

}  // namespace vt::e2e
