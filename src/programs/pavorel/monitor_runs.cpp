#include "programs/pavorel/monitor_runs.h"

#include <algorithm>

#include "app/host_mode.h"
#include "app/quit.h"
#include "platform/log.h"
#include "session/monitors.h"

namespace pav::programs {

struct MonitorRuns::Run {
  Run(platform::qt::QtPlatform& backend, platform::Platform& shared,
      const platform::MonitorArea& area)
      : monitor(area), browsers(backend.windows, backend.browsers), platform(shared), window(area) {
    platform.browsers = &browsers;
    // One program tells the service manager how it is: the lead.
    platform.serviceManager = nullptr;
  }
  platform::MonitorArea monitor;
  LocalTime startedAt = 0;
  platform::qt::QtBrowsers browsers;
  platform::Platform platform;
  // Destroyed before the window it plays in.
  platform::qt::MonitorWindow window;
  std::unique_ptr<app::Program> program;
};

MonitorRuns::MonitorRuns(platform::qt::QtPlatform& backend, platform::Platform& platform,
                         app::Program& lead, std::string argumentText)
    : backend_(backend), platform_(platform), lead_(lead), argumentText_(std::move(argumentText)) {
  watch_.onChanged = [this] { Update(); };
  Update();
}

MonitorRuns::~MonitorRuns() {
  for (auto& run : runs_) End(*run);
  runs_.clear();
}

void MonitorRuns::Update() {
  if (lead_.Ended) return;
  std::vector<platform::MonitorArea> cover = session::MonitorsToCover(watch_.Monitors());
  // Off, the lead's monitor is the only one.
  if (!lead_.settings.EveryMonitor && cover.size() > 1) cover.resize(1);
  leadMonitor_ = cover.empty() ? std::string() : cover.front().name;
  std::vector<platform::MonitorArea> running;
  for (const auto& run : runs_) running.push_back(run->monitor);
  const session::RunChanges changes = session::ChangeRuns(running, cover);
  for (const std::string& name : changes.remove) {
    auto it = std::find_if(runs_.begin(), runs_.end(),
                           [&name](const auto& run) { return run->monitor.name == name; });
    if (it == runs_.end()) continue;
    platform::Log(platform::LogLevel::Notice, "monitor gone", name + ": its run ends");
    End(**it);
    runs_.erase(it);
  }
  for (const platform::MonitorArea& moved : changes.moved) {
    for (auto& run : runs_) {
      if (run->monitor.name != moved.name) continue;
      run->monitor = moved;
      // The run follows its host window's size at its next tick.
      run->window.Cover(moved.area);
    }
  }
  for (const platform::MonitorArea& monitor : changes.add) {
    // The place among the monitors decides how many pages later a run plays.
    const auto place = std::find(cover.begin(), cover.end(), monitor) - cover.begin();
    Add(monitor, static_cast<int>(place));
  }
}

fleet::RunsOnMonitors MonitorRuns::Runs() const {
  fleet::RunsOnMonitors now{{{leadMonitor_, &lead_, 0}}, ended_};
  for (const auto& run : runs_) {
    if (run->program) now.runs.push_back({run->monitor.name, run->program.get(), run->startedAt});
  }
  return now;
}

void MonitorRuns::Add(const platform::MonitorArea& monitor, int offset) {
  auto run = std::make_unique<Run>(backend_, platform_, monitor);
  run->startedAt = platform_.clock->Now();
  run->program = std::make_unique<app::Program>(run->platform);
  app::Program& p = *run->program;
  p.seams.log = lead_.seams.log;
  // The help pages and the default presentation belong to the lead, which removes them.
  p.seams.removeHelp = nullptr;
  // A show of its own plays from its start; the lead's show some pages on.
  const std::string own = session::ShowForMonitor(lead_.settings.MonitorShows, monitor.name);
  const app::HostTarget target{false, run->window.WindowId()};
  if (!app::StartHostedProgram(p, target, own.empty() ? argumentText_ : own)) return;
  if (own.empty()) {
    const auto pages = static_cast<std::int32_t>(p.presentation.Pages.size());
    p.presentation.CurrentPage = session::OffsetPage(p.presentation.CurrentPage, offset, pages);
  }
  platform::Log(platform::LogLevel::Notice, "monitor run",
                monitor.name + " plays " + (own.empty() ? std::string() : own + " ") +
                    "from page " + std::to_string(p.presentation.CurrentPage));
  runs_.push_back(std::move(run));
}

void MonitorRuns::End(Run& run) {
  if (!run.program) return;
  app::EndOnSystemRequest(*run.program, "monitor run end");
  fleet::AddEndedRun(ended_, *run.program);
  // Its window goes with it: the window system must not keep a model that is gone.
  backend_.windows.Detach(run.program->frmMain.window);
  run.program.reset();
}

}  // namespace pav::programs
