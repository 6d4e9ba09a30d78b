#include "programs/pavorel/page_check.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "document/presentation_file.h"
#include "platform/controls.h"
#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "platform/qt/page_pictures.h"
#include "platform/qt/qt_platform.h"

namespace pav::programs {

namespace {

// How long a loaded page may take to reach the front of its window.
constexpr int kOnScreenMs = 5000;

int Fail(const std::string& line) {
  std::fprintf(stderr, "pavorel --check: %s\n", line.c_str());
  return 2;
}

bool Refuse(const std::string& line) {
  Fail(line);
  return false;
}

// Runs the event loop until done() holds or ms have passed; false on the time-out. The
// browsers' upkeep (the renderer watch) runs as the main tick would run it.
bool WaitFor(platform::Browsers& browsers, const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  while (!done()) {
    if (clock.elapsed() >= ms) return false;
    browsers.Upkeep();
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void Pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct LoadedPage {
  platform::LoadOutcome outcome;
  std::optional<platform::Bitmap> picture;
  std::int64_t loadMs = 0;
};

// One page in a control of its own, so that a page that hangs its renderer leaves the
// next one alone.
LoadedPage LoadPage(platform::qt::QtPlatform& backend, ui::Window& window,
                    const document::Presentation& show, const fleet::CheckOptions& options,
                    const std::string& address) {
  LoadedPage result;
  std::unique_ptr<platform::BrowserControl> control = backend.browsers.Create(window, 0);
  if (!control) {
    result.outcome = {platform::LoadFailure::Network, 0};
    return result;
  }
  const platform::SystemMetrics m = backend.windows.Metrics();
  control->Move(0, 0, options.width * m.twipsPerPixelX, options.height * m.twipsPerPixelY);
  control->SetSilent(true);  // no certificate or login dialog: the check is unattended
  control->onBeforeNavigate = [&show](platform::Dispatch d, const std::string& to, bool& cancel) {
    if (d.topLevel) cancel = fleet::RefusedByShow(show, to);
  };
  bool ended = false;
  control->onLoadEnded = [&](const platform::LoadOutcome& outcome) {
    if (ended) return;
    ended = true;
    result.outcome = outcome;
  };
  QElapsedTimer clock;
  clock.start();
  control->SetVisible(true);
  control->Navigate(address);
  if (!WaitFor(
          backend.browsers, [&] { return ended; }, options.timeoutSeconds * 1000)) {
    ended = true;
    result.outcome = {platform::LoadFailure::TimedOut, 0};
    control->Stop();
  }
  result.loadMs = clock.elapsed();
  control->BringToFront();
  WaitFor(
      backend.browsers, [&] { return control->OnScreen(); }, kOnScreenMs);
  Pause(options.settleMilliseconds);
  result.picture = platform::qt::PictureOfControl(*control);
  control.reset();
  return result;
}

}  // namespace

bool PrepareCheck(const fleet::CheckOptions& options, CheckInput& input) {
  platform::PosixFileSystem disk;
  const std::string problem = disk.Problem(options.show, platform::PosixFileSystem::FileUse::Read);
  if (!problem.empty()) return Refuse("cannot read '" + options.show + "': " + problem);
  platform::IniEngine ini{disk};
  platform::CoherentFileSystem files{disk, ini};
  platform::Platform platform;
  platform.files = &files;
  platform.profiles = &ini;
  document::ConnectedShares shares;
  input.show.FilePath = options.show;
  document::LoadOptions loadOptions;
  loadOptions.fillBlankFile = false;  // a check writes nothing into the show
  document::LoadPresentation({platform, shares}, input.show, loadOptions);
  input.plan = fleet::PlanCheck(input.show);
  if (input.plan.empty()) return Refuse("'" + options.show + "' has no pages to check");
  const std::string pages = options.outputFolder + "/pages";
  if (!QDir().mkpath(QString::fromStdString(pages)))
    return Refuse("cannot make the folder '" + pages + "'");
  return true;
}

int RunPageCheck(fleet::CheckOptions options, const CheckInput& input) {
  const document::Presentation& show = input.show;
  const std::vector<fleet::PlannedPage>& plan = input.plan;
  platform::PosixFileSystem disk;
  const QString pagesFolder = QString::fromStdString(options.outputFolder) + "/pages";
  if (!options.sizeGiven) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      options.width = screen->geometry().width();
      options.height = screen->geometry().height();
    }
  }

  platform::qt::QtPlatform backend;
  // The pages as a fresh screen gets them, and no claim on the files of a show that runs.
  backend.browsers.offTheRecord = true;
  backend.browsers.refusesRequest = [&show](const std::string& address, bool subresource) {
    return (!subresource || show.RestrictAllRequests) && fleet::RefusedByShow(show, address);
  };
  const platform::SystemMetrics m = backend.windows.Metrics();
  ui::Window window("frmCheck");
  window.SetCaption("Pavorel check");
  window.borderStyle = ui::BorderStyle::None;
  window.backColor = 0x000000;
  backend.windows.Attach(window);
  window.Move(0, 0, options.width * m.twipsPerPixelX, options.height * m.twipsPerPixelY);
  window.SetVisible(true);

  fleet::CheckReport report;
  report.show = options.show;
  report.width = options.width;
  report.height = options.height;
  report.threshold = options.threshold;
  report.sheet = "contact-sheet.png";
  std::vector<platform::qt::SheetTile> tiles;
  for (const fleet::PlannedPage& page : plan) {
    LoadedPage loaded;
    if (!page.refused) loaded = LoadPage(backend, window, show, options, page.address);
    const std::string name = fleet::PictureFileName(page.address);
    const std::string picturePath = pagesFolder.toStdString() + "/" + name;
    const std::optional<platform::Bitmap> previous =
        loaded.picture ? platform::qt::LoadPng(picturePath) : std::nullopt;
    fleet::PageResult result =
        fleet::JudgePage(page, loaded.outcome, loaded.picture, previous, options.threshold);
    result.loadMs = loaded.loadMs;
    if (loaded.picture && platform::qt::SavePng(*loaded.picture, picturePath))
      result.picture = "pages/" + name;
    std::printf("%-20s page %d %s (%s)\n", std::string(fleet::PageStateName(result.state)).c_str(),
                result.number, result.address.c_str(), result.detail.c_str());
    std::fflush(stdout);
    tiles.push_back({loaded.picture, fleet::TileTitle(result), fleet::IsBadState(result.state),
                     result.changed});
    report.pages.push_back(std::move(result));
  }
  backend.windows.DetachAll();

  const std::string folder = options.outputFolder + "/";
  const std::string summary = fleet::SummaryLine(report);
  if (!platform::qt::WriteContactSheet(tiles, options.show + ": " + summary, folder + report.sheet))
    return Fail("cannot write '" + folder + report.sheet + "'");
  const std::string json = fleet::ReportJson(report);
  if (!disk.ReplaceFileAtomically(folder + "status.json", Bytes(json.begin(), json.end())))
    return Fail("cannot write '" + folder + "status.json'");
  std::printf("%s; sheet %s%s, status %sstatus.json\n", summary.c_str(), folder.c_str(),
              report.sheet.c_str(), folder.c_str());
  return fleet::CheckExitStatus(report);
}

}  // namespace pav::programs
