#include "session/autostart.h"

#include "platform/log.h"
#include "session/saver_state.h"

namespace pav::session {

namespace {

using platform::Log;
using platform::LogLevel;

bool RemoveEntry(platform::FileSystem& files, const std::string& path) {
  if (!files.CanOpenForReading(path) && !files.Stamp(path)) return true;
  if (files.DeleteFile(path)) {
    Log(LogLevel::Info, "autostart entry removed", path);
    return true;
  }
  Log(LogLevel::Warning, "autostart entry not removed",
      path + " (the watcher ends by itself while the program is not the active saver)");
  return false;
}

// The folder and any missing parents ($XDG_CONFIG_HOME itself may not exist yet).
bool MakeFolders(platform::FileSystem& files, const std::string& folder) {
  if (files.IsDirectory(folder)) return true;
  const std::string::size_type slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(files, folder.substr(0, slash)))
    return false;
  return files.CreateDirectory(folder) || files.IsDirectory(folder);
}

bool WriteEntry(platform::FileSystem& files, const std::string& folder, const std::string& path,
                const std::string& text) {
  if (!MakeFolders(files, folder)) {
    Log(LogLevel::Warning, "autostart folder unusable",
        folder + " (the watcher runs now but will not start at the next login)");
    return false;
  }
  const Bytes bytes(text.begin(), text.end());
  const std::optional<Bytes> old = files.ReadFile(path);
  if (old && *old == bytes) return true;
  if (!files.ReplaceFileAtomically(path, bytes)) {
    Log(LogLevel::Warning, "autostart entry not written",
        path + " (the watcher runs now but will not start at the next login)");
    return false;
  }
  Log(LogLevel::Info, "autostart entry written", path);
  return true;
}

}  // namespace

std::string ExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // The whole value is a string of the key file format, where a backslash is written twice.
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::optional<std::string> AutostartEntry(const std::string& programPath) {
  if (programPath.empty() || programPath.find_first_of("\r\n") != std::string::npos)
    return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pavorel idle watcher\n"
         "Comment=Starts the web page screen saver when the session has been idle\n"
         "Exec=" +
         ExecArgument(programPath) +
         " --watch-idle\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool ApplySaverRegistration(platform::Platform& p, const std::string& programPath) {
  platform::SessionServices* session = p.session;
  if (!session) return false;
  const std::string folder = session->AutostartFolder();
  const std::string path = folder.empty() ? std::string() : folder + "/" + kAutostartFileName;
  const SaverState state = ReadSaverState(p, programPath);
  if (!state.Enabled()) {
    if (session->WatcherRunning()) session->StopWatcher();
    return path.empty() || RemoveEntry(*p.files, path);
  }
  bool written = false;
  const std::optional<std::string> entry = AutostartEntry(programPath);
  if (path.empty())
    Log(LogLevel::Warning, "autostart folder unknown",
        "no home folder (the watcher runs now but will not start at the next login)");
  else if (!entry)
    Log(LogLevel::Warning, "autostart entry not written",
        "the program's path cannot stand in an Exec line: " + programPath);
  else
    written = WriteEntry(*p.files, folder, path, *entry);
  if (!session->WatcherRunning() && !session->StartWatcher())
    Log(LogLevel::Error, "idle watcher not started", programPath + " --watch-idle");
  return written;
}

}  // namespace pav::session
