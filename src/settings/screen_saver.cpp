#include "settings/screen_saver.h"

#include "document/conversions.h"
#include "document/fields.h"
#include "document/ini.h"
#include "document/paths.h"
#include "settings/registry.h"

namespace pav::settings {

namespace {

constexpr const char* kDesktop = "Control Panel\\Desktop";
// The short path comes back in a buffer of this many characters, NUL included.
constexpr std::size_t kShortPathBuffer = 260;

std::string ShortPathOf(platform::Platform& p, const std::string& path) {
  if (!p.system) return {};
  std::string shortPath = p.system->ShortPathName(path);
  shortPath = shortPath.substr(0, shortPath.find('\0'));
  return shortPath.size() < kShortPathBuffer ? shortPath : std::string();
}

bool StartedAsScreenSaver(const std::string& argumentText) {
  return document::ToUpper(document::TrimSpaces(argumentText)).rfind("/S", 0) == 0;
}

}  // namespace

void ReadScreenSaverSettings(platform::Platform& p, const ScreenSaverStart& start,
                             ScreenSaverSettings& screenSaver) {
  std::string active = RegistryGetValue(p, RegRoot::CurrentUser, kDesktop, "ScreenSaveActive");
  std::string saver = RegistryGetValue(p, RegRoot::CurrentUser, kDesktop, "SCRNSAVE.EXE");
  document::ConnectedShares noShares;
  const std::string saverName = document::FileNameOfPath({p, noShares}, saver);
  const std::string programName = document::FileNameOfPath({p, noShares}, start.programPath);
  screenSaver.IsCurrentSaver = !programName.empty() &&
                               document::ToUpper(saverName) == document::ToUpper(programName) &&
                               active == "1";
  screenSaver.ScreenSaveActive =
      document::ParseBool(active, true) || StartedAsScreenSaver(start.argumentText);
  screenSaver.ScreenSaveTimeOut = document::ParseInt32(
      RegistryGetValue(p, RegRoot::CurrentUser, kDesktop, "ScreenSaveTimeOut"), 300);
  screenSaver.LockOnEnd =
      document::ParseInt32(
          RegistryGetValue(p, RegRoot::CurrentUser, kDesktop, "ScreenSaveUsePassword"), 0) != 0;
}

void RegisterAsScreenSaver(platform::Platform& p, const ScreenSaverProgram& program,
                           bool isDefaultFile, ScreenSaverSettings& screenSaver) {
  std::string shortPath = ShortPathOf(p, program.programPath);
  document::IniWrite(p, "boot", "SCRNSAVE.EXE", shortPath, program.windowsDirectory + "SYSTEM.INI");
  if (isDefaultFile && !screenSaver.IsCurrentSaver) {
    // Set before the writes: it stays set even when they fail.
    screenSaver.IsCurrentSaver = true;
    RegistrySetValue(p, RegRoot::CurrentUser, kDesktop, "ScreenSaveActive", "1", RegType::Sz);
    RegistrySetValue(p, RegRoot::CurrentUser, kDesktop, "SCRNSAVE.EXE", shortPath, RegType::Sz);
  }
  RegistrySetValue(p, RegRoot::CurrentUser, kDesktop, "ScreenSaveTimeOut",
                   std::to_string(screenSaver.ScreenSaveTimeOut), RegType::Sz);
  RegistrySetValue(p, RegRoot::CurrentUser, kDesktop, "ScreenSaveUsePassword",
                   screenSaver.LockOnEnd ? "1" : "0", RegType::Sz);
  // On Linux "Screen save active" switches the idle start itself: off is stored, and the
  // program stops being the current saver until it is ticked again.
  if (!screenSaver.ScreenSaveActive) {
    screenSaver.IsCurrentSaver = false;
    RegistrySetValue(p, RegRoot::CurrentUser, kDesktop, "ScreenSaveActive", "0", RegType::Sz);
  }
}

}  // namespace pav::settings
