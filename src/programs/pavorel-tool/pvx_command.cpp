// pavorel-tool pvx show: loads a presentation file as the program does (with the settings
// it would use, but writing nothing) and prints the model. The editing verbs are in
// pvx_edit.cpp.

#include <cstdio>
#include <string>
#include <vector>

#include "document/conversions.h"
#include "document/presentation_file.h"
#include "document/schedule.h"
#include "help/help_tables.h"
#include "platform/posix_file_system.h"
#include "platform/real_services.h"
#include "programs/pavorel-tool/pvx_edit.h"
#include "programs/pavorel-tool/tool_command.h"
#include "settings/screen_saver.h"
#include "settings/settings_store.h"

namespace pav::tool {
namespace {

constexpr const char* kShowUsage =
    "  pvx show FILE [--store PATH]     load FILE as the program does and print the presentation";

std::string Usage() {
  return std::string(kShowUsage) + "\n" + PvxEditUsage();
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pavorel-tool pvx: %s\n", message.c_str());
  return code;
}

// What the model alone does not tell: on standard error, after the model.
void Note(const std::string& text) {
  std::fprintf(stderr, "pavorel-tool pvx: note: %s\n", text.c_str());
}

struct ShowArguments {
  std::string file;
  std::string store;
};

// "show FILE", with "--store PATH" before or after; false when anything else is given.
bool ParseShow(const std::vector<std::string>& args, ShowArguments& parsed) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--store") {
      words.push_back(args[i]);
    } else if (i + 1 < args.size() && parsed.store.empty()) {
      parsed.store = args[++i];
    } else {
      return false;
    }
  }
  if (words.size() != 2 || words[0] != "show" || words[1].empty()) return false;
  parsed.file = words[1];
  return true;
}

// The settings a load depends on, read as the program reads them at start-up: the
// presentation file's own section first, then the user and machine keys.
document::LoadOptions OptionsForLoad(platform::Platform& platform, const std::string& file) {
  const settings::SettingsKeys keys;
  const settings::StoreContext ctx{platform, keys, file};
  settings::ScreenSaverSettings screenSaver;
  settings::ReadScreenSaverSettings(platform, {}, screenSaver);  // only the delay is used
  help::HelpTables help;
  help::BuildHelpTables(help, platform.system->TempPath());
  document::LoadOptions options;
  options.snap = document::ParseBool(settings::ReadSetting(ctx, "", "Snap"), false);
  options.screenSaveTimeOut = screenSaver.ScreenSaveTimeOut;
  options.defaultPresentationPath = settings::DefaultPresentationPath(ctx);
  options.helpPages = help.HelpPages;
  return options;
}

void PrintAddresses(const char* kind, const std::vector<document::AddressItem>& items) {
  std::printf("%ss=%zu\n", kind, items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::printf("%s%zu URL=%s\n", kind, i + 1, items[i].URL.c_str());
  }
}

// Every option of the file format, as the program would use it: the model's fields and the
// mouse setting that the file's options section holds.
void PrintPresentation(const document::Presentation& p, std::int32_t onMouseMove) {
  using document::YesNo;
  std::printf("FilePath=%s\n", p.FilePath.c_str());
  std::printf("IsDefaultFile=%s\n", YesNo(p.IsDefaultFile).c_str());
  std::printf("HomeURL=%s\n", p.HomeURL.c_str());
  std::printf("AutoHome=%s\n", YesNo(p.AutoHome).c_str());
  std::printf("AutoLoop=%s\n", YesNo(p.AutoLoop).c_str());
  std::printf("DefaultTime=%d\n", p.DefaultTime);
  std::printf("WaitComplete=%s\n", YesNo(p.WaitComplete).c_str());
  std::printf("MaxTime=%d\n", p.MaxTime);
  std::printf("Refresh=%d\n", p.Refresh);
  std::printf("OnMouseMove=%d\n", onMouseMove);
  std::printf("AllowRestrictions=%s\n", YesNo(p.AllowRestrictions).c_str());
  std::printf("RestrictAllRequests=%s\n", YesNo(p.RestrictAllRequests).c_str());
  std::printf("PlayOffline=%s\n", YesNo(p.PlayOffline).c_str());
  std::printf("ShowIntro=%s\n", YesNo(p.ShowIntro).c_str());
  std::printf("ScreenOff=%s\n",
              p.ScreenOff == document::ScreenOffMode::PowerOff ? "PowerOff" : "Black");
  std::printf("CurrentPage=%d\n", p.CurrentPage);
  std::printf("Pages=%zu\n", p.Pages.size());
  for (std::size_t i = 0; i < p.Pages.size(); ++i) {
    const document::PageItem& page = p.Pages[i];
    // The showing times only where the page has them, so that other lines stay as they were.
    std::string schedule;
    if (!page.Schedule.Days.empty()) schedule += " ShowDays=" + page.Schedule.Days;
    if (!page.Schedule.Times.empty()) schedule += " ShowTimes=" + page.Schedule.Times;
    if (!page.Schedule.Dates.empty()) schedule += " ShowDates=" + page.Schedule.Dates;
    std::printf("Page%zu Time=%d DefaultTime=%s%s URL=%s\n", i + 1, page.Time,
                YesNo(page.UseDefaultTime).c_str(), schedule.c_str(), page.URL.c_str());
  }
  PrintAddresses("Include", p.Includes);
  PrintAddresses("Exclude", p.Excludes);
}

int RunShow(const std::vector<std::string>& args) {
  ShowArguments parsed;
  if (!ParseShow(args, parsed)) {
    return Fail(2, "usage: pvx show FILE [--store PATH] (try 'pavorel-tool help')");
  }
  // Checked before the store is looked for, so that a failing call touches nothing.
  const std::string problem =
      platform::PosixFileSystem().Problem(parsed.file, platform::PosixFileSystem::FileUse::Read);
  if (!problem.empty()) return Fail(1, "cannot read '" + parsed.file + "': " + problem);
  // Only an existing store is opened: showing a presentation must not create one.
  const std::string storePath = platform::SettingsStorePath(parsed.store);
  platform::RealServices services(storePath, platform::SqliteRegistry::OpenMode::ReadOnly);
  // A missing store means no settings yet; one that is there but cannot be read would
  // show the model as if every setting were at its default.
  if (!services.store.IsOpen() && platform::PosixFileSystem().Stamp(storePath)) {
    return Fail(1, "cannot open the settings store '" + storePath +
                       "': " + services.store.LastFailure().reason);
  }
  platform::Platform platform;
  services.Fill(platform);
  document::ConnectedShares shares;
  const document::FileAccess fs{platform, shares};

  document::Presentation p;
  p.FilePath = parsed.file;
  document::LoadOptions options = OptionsForLoad(platform, parsed.file);
  options.fillBlankFile = false;  // showing writes nothing
  document::LoadPresentation(fs, p, options);
  const settings::SettingsKeys keys;
  const settings::StoreContext ctx{platform, keys, parsed.file};
  PrintPresentation(p, document::ParseInt32(settings::ReadSetting(ctx, "", "OnMouseMove"), 0));
  if (document::IsBlankPresentationFile(fs, parsed.file)) {
    Note(parsed.file +
         " is empty; the program fills it with the default presentation when it "
         "loads it");
  }
  for (std::size_t i = 0; i < p.Pages.size(); ++i) {
    std::vector<document::ScheduleProblem> problems;
    document::ParseSchedule(p.Pages[i].Schedule, &problems);
    for (const document::ScheduleProblem& problem : problems) {
      Note("page " + std::to_string(i + 1) + " " + problem.key + "=" + problem.value + ": " +
           problem.why + "; the program ignores the key");
    }
  }
  if (document::HasLineFeedsAlone(fs, parsed.file))
    Note(document::LineFeedsAloneNotice(parsed.file));
  return 0;
}

int RunPvx(const std::vector<std::string>& args) {
  if (std::optional<int> edited = RunPvxEdit(args)) return *edited;
  return RunShow(args);
}

const ToolCommandRegistration kPvxCommand({"pvx", Usage(), RunPvx});

}  // namespace
}  // namespace pav::tool
