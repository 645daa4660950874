/*
 * Turns each question or user action into a request over the channel and reads the reply
 * dictionary. State queries copy the reply into a State, while actions succeed only on a reply
 * whose Done is true. The waiting methods repeat either kind until it succeeds or the limit
 * passes.
 */
#include "wlanwizard/e2e/skyloom_control.h"

#include "gui/testing/program_run.h"

namespace vt::e2e {

bool SkyloomControl::request(const std::string& name, Dict arguments) const {
  // An unreachable wizard gives false just as a refusal does, so callers can simply ask again.
  std::optional<Dict> reply = channel_(name, std::move(arguments));
  return reply && reply->boolean("Done");
}

std::optional<SkyloomControl::State> SkyloomControl::state() const {
  std::optional<Dict> reply = channel_("State", {});
  // Without Window there is no state at all, rather than one with blank fields.
  if (!reply || !reply->contains("Window")) return std::nullopt;
  State s;
  s.window = reply->text("Window");
  s.title = reply->text("Title");
  s.texts = reply->texts("Texts");
  s.shown = reply->text("Shown");
  s.enabled = reply->text("Enabled");
  s.mainWindowVisible = reply->boolean("MainWindowVisible");
  s.tavoRunning = reply->boolean("TAVORunning");
  s.tavoCover = reply->boolean("TAVOCover");
  s.sheet = reply->boolean("Sheet");
  s.separateWindow = reply->text("SeparateWindow");
  s.debugLabel = reply->text("DebugLabel");
  return s;
}

std::string SkyloomControl::window() const {
  std::optional<State> s = state();
  return s ? s->window : "";
}

bool SkyloomControl::waitForWindow(const std::string& name, Duration limit) const {
  return ProgramRun::waitFor([&] { return window() == name; }, limit);
}

bool SkyloomControl::click(const std::string& button) const {
  // The arguments are built anew for each try because request moves them into the channel.
  return ProgramRun::waitFor([&] { return request("Click", Dict{{"Button", button}}); },
                             std::chrono::seconds(10));
}

bool SkyloomControl::clickWindowButton(const std::string& name) const {
  return ProgramRun::waitFor([&] { return request("ClickWindowButton", Dict{{"Name", name}}); },
                             std::chrono::seconds(10));
}

}  // namespace vt::e2e
