// The desktop program: the run engine on the Qt backend and the real stores.
#include <malloc.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/host_mode.h"
#include "app/program.h"
#include "app/quit.h"
#include "app/startup.h"
#include "fleet/monitor.h"
#include "fleet/preflight.h"
#include "help/help_resources.h"
#include "platform/log.h"
#include "platform/qt/end_signals.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_session.h"
#include "platform/qt/scene_graph_choice.h"
#include "platform/real_services.h"
#include "platform/virtual_display.h"
#include "programs/pavorel/monitor_runs.h"
#include "programs/pavorel/page_check.h"
#include "session/autostart.h"
#include "session/idle_watcher.h"

namespace {

// Blocks from this size up are mapped on their own (see PrepareEngineEnvironment).
constexpr int kOwnMappingBytes = 512 * 1024;

// The command line without the program's own name.
std::vector<std::string> Arguments(const QStringList& arguments) {
  std::vector<std::string> rest;
  for (qsizetype i = 1; i < arguments.size(); ++i) rest.push_back(arguments[i].toStdString());
  return rest;
}

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string DaemonWindow() {
  const char* window = std::getenv("XSCREENSAVER_WINDOW");
  return window ? window : "";
}

void PrepareEngineEnvironment() {
  // The views' picture buffers (5 MiB and more each at full screen) come and go with the
  // pages a view loads. By default the allocator raises its threshold for mapping a block
  // on its own once such a block is freed, so later ones come from the heap, where what is
  // freed mostly stays with the process. Mapped on their own, they go back when freed.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  // The browser engine refuses to start as root with its sandbox on; every other user
  // keeps it.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
    qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
}

// A store that cannot be opened leaves the program on its defaults: said, not silent.
void SayWhenTheStoreFailed(const pav::platform::SqliteRegistry& store, const std::string& path) {
  if (store.IsOpen()) return;
  const auto& failure = store.LastFailure();
  pav::platform::Log(pav::platform::LogLevel::Error,
                     failure.locked ? "settings store locked" : "settings store unusable",
                     (path.empty() ? std::string("(no path)") : path) + ": " + failure.reason +
                         "; this run uses the defaults and keeps no setting");
}

// "pavorel --watch-idle": no window and no browser engine, only the session services.
int RunIdleWatcher(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  app.setApplicationName("pavorel");
  const std::string store = pav::platform::SettingsStorePath("");
  pav::platform::RealServices real(store);
  SayWhenTheStoreFailed(real.store, store);
  pav::platform::qt::QtClock clock;
  pav::platform::qt::QtTimers timers;
  pav::platform::qt::QtEventQueue events;
  pav::platform::qt::QtSession session(store);
  pav::platform::Platform platform;
  real.Fill(platform);
  platform.clock = &clock;
  platform.timers = &timers;
  platform.events = &events;
  platform.session = &session;

  pav::session::IdleWatcher watcher(platform, real.system.ProgramFilePath());
  pav::platform::qt::EndSignals endSignals([&](const std::string& name) {
    pav::platform::Log(pav::platform::LogLevel::Info, "quit", "on " + name);
    watcher.Stop();
    app.exit(0);
  });
  watcher.onEnded = [&] { app.exit(watcher.Failed() ? 1 : 0); };
  if (!watcher.Start()) return watcher.Failed() ? 1 : 0;
  const int status = app.exec();
  watcher.Stop();
  return status;
}

// "pavorel --check SHOW": the preflight check, on a virtual display when there is none.
int RunCheck(int argc, char** argv, const pav::fleet::CheckRequest& check) {
  if (!check.error.empty()) {
    std::fprintf(stderr, "pavorel: %s\n", check.error.c_str());
    return 2;
  }
  if (check.options.verbose) pav::platform::SetLogThreshold(pav::platform::LogLevel::Debug);
  pav::programs::CheckInput input;
  if (!pav::programs::PrepareCheck(check.options, input)) return 2;
  pav::platform::VirtualDisplay display;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::string error;
    if (!display.Start(check.options.width, check.options.height, error)) {
      std::fprintf(stderr, "pavorel --check: %s\n", error.c_str());
      return 2;
    }
  }
  PrepareEngineEnvironment();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The application ends before its display does.
  QApplication app(argc, argv);
  app.setApplicationName("pavorel");
  app.setQuitOnLastWindowClosed(false);
  pav::platform::qt::ApplySceneGraphChoice();
  return pav::programs::RunPageCheck(check.options, input);
}

}  // namespace

int main(int argc, char** argv) {
  const pav::fleet::CheckRequest check = pav::fleet::ParseCheckArguments(Arguments(argc, argv));
  if (check.wanted) return RunCheck(argc, argv, check);
  // Answered before any display is opened: they work on a console and under a build.
  const pav::app::LinuxOptions early =
      pav::app::ParseLinuxOptions(Arguments(argc, argv), DaemonWindow());
  if (!early.error.empty()) {
    std::fprintf(stderr, "pavorel: %s\n", early.error.c_str());
    return 2;
  }
  if (early.help) {
    std::fputs(pav::app::UsageText().c_str(), stdout);
    return 0;
  }
  if (early.version) {
    std::printf("pavorel %s\n", PAVOREL_VERSION);
    return 0;
  }
  if (early.verbose) pav::platform::SetLogThreshold(pav::platform::LogLevel::Debug);
  if (early.watchIdle) return RunIdleWatcher(argc, argv);

  PrepareEngineEnvironment();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  app.setApplicationName("pavorel");
  app.setQuitOnLastWindowClosed(false);
  pav::platform::qt::ApplySceneGraphChoice();

  const std::string store = pav::platform::SettingsStorePath("");
  pav::platform::RealServices real(store);
  SayWhenTheStoreFailed(real.store, store);
  if (early.host) real.system.UseOwnTempFolder();
  pav::platform::qt::QtPlatform backend;
  pav::help::EmbeddedResources resources;
  pav::platform::Platform platform;
  real.Fill(platform);
  backend.Fill(platform);
  platform.resources = &resources;

  // The session services, for the registration a save applies (the idle watcher's entry).
  pav::platform::qt::QtSession session(store);
  platform.session = &session;

  pav::app::Program program(platform);
  // The run's own account of an unattended screen (pages failing, loading again) goes to
  // the log, where an administrator looks for it.
  program.seams.log = [](const std::string& line) {
    pav::platform::Log(pav::platform::LogLevel::Notice, line);
  };
  program.seams.applySaverRegistration = [&] {
    pav::session::ApplySaverRegistration(platform, program.facts.ProgramPath);
  };
  // Lives while its windows do: the full-screen window, or the preview inside another's.
  auto keepsRunning = [&] { return !program.Ended && backend.windows.HasVisibleWindow(); };
  // A close request from the system ends the program whatever the Quit rule says; the
  // nested loop of an open dialog ends with the main one.
  pav::platform::qt::EndSignals endSignals([&](const std::string& name) {
    pav::app::EndOnSystemRequest(program, name);
    app.exit(0);
  });
  const pav::app::LinuxOptions options =
      pav::app::ParseLinuxOptions(Arguments(QCoreApplication::arguments()), DaemonWindow());
  bool started = true;
  pav::fleet::Monitor monitor;
  monitor.startedAt = platform.clock->Now();
  if (options.host)
    started = pav::app::StartHostedProgram(program, *options.host, options.argumentText);
  else
    pav::app::StartProgram(program, options.argumentText);
  if (!started || !keepsRunning()) {
    backend.windows.DetachAll();
    return started ? 0 : 1;
  }
  // Only the copy that plays: a second copy has ended above, before taking the port.
  pav::fleet::StartMonitoring(program, monitor);
  // A show covers every monitor; a daemon's hack, the dialog and a preview stay where
  // they were asked to be.
  std::unique_ptr<pav::programs::MonitorRuns> monitorRuns;
  const pav::app::StartMode mode = pav::app::ClassifyArgument(options.argumentText);
  if (!options.host &&
      (mode == pav::app::StartMode::ScreenSaver || mode == pav::app::StartMode::FullRun ||
       mode == pav::app::StartMode::PresentationFile))
    monitorRuns = std::make_unique<pav::programs::MonitorRuns>(backend, platform, program,
                                                               options.argumentText);
  if (monitorRuns) monitor.monitorRuns = [&monitorRuns] { return monitorRuns->Runs(); };

  // Whether to go on is asked each time the event loop has handled what was due and is
  // about to sleep until the next timer or event: no polling. exit, not quit: quit first
  // asks every window to close, and the tool bars refuse outside "FINPROG", so a close of
  // the main window by the window manager would leave the process running behind them.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   [&] {
                     if (!keepsRunning()) app.exit(0);
                   });
  const int status = app.exec();
  pav::fleet::StopMonitoring(program, monitor);
  monitorRuns.reset();
  backend.windows.DetachAll();
  return status;
}
