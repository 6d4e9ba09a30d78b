#include "app/command_line.h"

#include <cstddef>

namespace pav::app {

namespace {

constexpr std::int64_t kLargestWindowId = 0xFFFFFFFF;

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// The switch's name without its one or two leading dashes; empty for anything else.
std::string SwitchName(const std::string& argument) {
  if (argument.rfind("--", 0) == 0) return argument.substr(2);
  if (argument.rfind("-", 0) == 0) return argument.substr(1);
  return {};
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

std::optional<std::int64_t> ParseWindowId(const std::string& text) {
  int base = 10;
  std::size_t start = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start = 2;
  }
  if (start >= text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > kLargestWindowId) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return value;
}

LinuxOptions ParseLinuxOptions(const std::vector<std::string>& arguments,
                               const std::string& xscreensaverWindow) {
  LinuxOptions options;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::string name = SwitchName(argument);
    if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--watch-idle") {
      options.watchIdle = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else if (name == "root") {
      options.host = HostTarget{true, 0};
    } else if (name == "window-id" || name.rfind("window-id=", 0) == 0) {
      const bool joined = name != "window-id";
      if (!joined && i + 1 >= arguments.size()) {
        options.error = argument + " needs a window id (decimal or 0x hex)";
        return options;
      }
      const std::string value = joined ? name.substr(name.find('=') + 1) : arguments[++i];
      const std::optional<std::int64_t> id = ParseWindowId(value);
      if (!id) {
        options.error = Quoted(value) + " is not a window id (decimal or 0x hex)";
        return options;
      }
      options.host = HostTarget{false, *id};
    } else {
      rest.push_back(argument);
    }
  }
  // The variable alone asks for host mode too, but only of a plain run: a settings dialog
  // or a preview started from inside a daemon's session keeps its own meaning.
  const bool plainRun = rest.empty() || (rest.size() == 1 && (rest[0] == "/s" || rest[0] == "/S"));
  if (!xscreensaverWindow.empty() && (options.host || plainRun)) {
    const std::optional<std::int64_t> id = ParseWindowId(xscreensaverWindow);
    if (!id) {
      options.error = "XSCREENSAVER_WINDOW " + Quoted(xscreensaverWindow) +
                      " is not a window id (decimal or 0x hex)";
      return options;
    }
    options.host = HostTarget{false, *id};
  }
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i > 0) options.argumentText += ' ';
    options.argumentText += rest[i];
  }
  return options;
}

std::string UsageText() {
  return "Usage: pavorel [OPTION]... [/s | /c | /p WINDOW | FILE]\n"
         "Plays a presentation of web pages full screen: a screen saver and a kiosk.\n"
         "\n"
         "Start modes:\n"
         "  (none)         play the default presentation, with its tool bars\n"
         "  FILE           play the presentation FILE (.pvx), or one from a web address\n"
         "                 (https://host/show.pvx), kept as a local copy and polled\n"
         "  /s             run as the screen saver: full screen, ended by input as\n"
         "                 the quit setting allows\n"
         "  /c, -c, config open the configuration dialog\n"
         "  /p WINDOW      play a preview inside the X window WINDOW (decimal or 0x hex)\n"
         "\n"
         "Options:\n"
         "  --watch-idle   stay resident and start \"pavorel /s\" when the session has\n"
         "                 been idle for the screen saver's delay (one per display)\n"
         "  -root, --root  play inside the root window, as a screen-saver daemon's\n"
         "                 display hack: no tool bars, no dialogs, no keys taken\n"
         "  -window-id ID, --window-id ID\n"
         "                 the same inside the X window ID (decimal or 0x hex)\n"
         "  --check SHOW   load every page of SHOW once at the screen's size and write\n"
         "                 a contact sheet, the pictures and status.json into\n"
         "                 SHOW-check (or --out DIR); --size WxH, --threshold PERCENT\n"
         "                 (share of a picture that may change, default 2), --timeout\n"
         "                 SECONDS (default 30). Starts a virtual display (Xvfb) when\n"
         "                 there is none; exit status 1 when any page failed, 2 when\n"
         "                 the show cannot be checked\n"
         "  --verbose      log every event on stderr, not only warnings and errors\n"
         "  -h, --help     show this text and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Files:\n"
         "  $XDG_CONFIG_HOME/pavorel/settings.db   the settings store\n"
         "  $XDG_CONFIG_HOME/autostart/pavorel-watch-idle.desktop\n"
         "                 the idle watcher's login entry, present while the program\n"
         "                 is the registered screen saver\n"
         "  $XDG_CACHE_HOME/pavorel/web-show-*.pvx the local copy of a show from the web\n"
         "  DOCUMENTS/Pavix.PVX                    the default presentation, in the\n"
         "                 folder that \"xdg-user-dir DOCUMENTS\" names\n"
         "\n"
         "Environment:\n"
         "  DISPLAY              the X display to play on\n"
         "  XSCREENSAVER_WINDOW  the window a screen-saver daemon made for this run;\n"
         "                       preferred over -root and -window-id\n"
         "  XDG_CONFIG_HOME      the configuration folder (default ~/.config)\n"
         "  XDG_RUNTIME_DIR      where the help pages are unpacked while it runs\n"
         "  PAVOREL_SETTINGS_DB  a settings store other than the default one\n"
         "\n"
         "Exit status:\n"
         "  0  the program ended normally, also on SIGTERM, SIGINT or SIGHUP, and when\n"
         "     a running copy was raised instead\n"
         "  other  the program could not start (no X display, for example)\n";
}

}  // namespace pav::app
