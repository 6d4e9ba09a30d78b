#include "app/host_mode.h"

#include <cstdio>

#include "app/program.h"
#include "app/run_states.h"
#include "app/startup.h"
#include "platform/log.h"

namespace pav::app {

namespace {

// The host window's client area in twips, from its size in pixels.
void FitToHost(Program& p, Point pixels) {
  const int width = pixels.x * p.facts.TwipsPerPixelX;
  const int height = pixels.y * p.facts.TwipsPerPixelY;
  ui::Window& w = p.frmMain.window;
  if (w.Left() != 0 || w.Top() != 0 || w.Width() != width || w.Height() != height)
    w.Move(0, 0, width, height);
}

}  // namespace

std::string WindowIdText(std::int64_t window) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(window));
  return text;
}

bool StartHostedProgram(Program& p, const HostTarget& target, const std::string& argumentText) {
  const StartMode mode = ClassifyArgument(argumentText);
  if (mode != StartMode::ScreenSaver && mode != StartMode::FullRun &&
      mode != StartMode::PresentationFile) {
    platform::Log(platform::LogLevel::Error, "bad command line",
                  "\"" + argumentText + "\" cannot be played in a host window; nothing was played");
    p.Ended = true;
    return false;
  }
  const std::int64_t window = target.root ? p.platform.windows->RootWindow() : target.window;
  const std::string name = (target.root ? "root window " : "window ") + WindowIdText(window);
  platform::Log(platform::LogLevel::Info, "start", "host mode in " + name);
  const std::optional<Point> size =
      window > 0 ? p.platform.windows->ClientSizeOf(window) : std::nullopt;
  if (!size) {
    platform::Log(platform::LogLevel::Error, "no host window",
                  name + " does not exist; nothing was played");
    p.Ended = true;
    return false;
  }
  // The run is a screen-saver run in every other respect, of the given file or else of the
  // default presentation.
  p.facts.ArgumentText = mode == StartMode::PresentationFile ? argumentText : "/S";
  p.facts.Hosted = true;
  p.facts.HostWindow = window;
  p.shares.entries.clear();
  ComputeEnvironmentFacts(p);
  LoadMainForm(p);
  ui::Window& w = p.frmMain.window;
  w.SetCaption(kMainCaption);
  p.platform.windows->EmbedInto(w, window);
  FitToHost(p, *size);
  RequestRunState(p.run, RunState::INIT);
  // Shown without taking the activation: the daemon keeps the keyboard and the pointer.
  w.SetVisible(true);
  return true;
}

void FollowHostWindow(Program& p) {
  const std::optional<Point> size = p.platform.windows->ClientSizeOf(p.facts.HostWindow);
  if (!size) {
    platform::Log(platform::LogLevel::Warning, "host window gone",
                  "window " + WindowIdText(p.facts.HostWindow) + " went away; the run ends");
    RequestRunState(p.run, RunState::FINPROG);
    return;
  }
  FitToHost(p, *size);
}

}  // namespace pav::app
