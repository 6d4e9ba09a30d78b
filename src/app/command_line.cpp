#include "app/command_line.h"

namespace pav::app {

LinuxOptions ParseLinuxOptions(const std::vector<std::string>& arguments) {
  LinuxOptions options;
  std::vector<std::string> rest;
  for (const std::string& argument : arguments) {
    if (argument == "-h" || argument == "--help")
      options.help = true;
    else if (argument == "--version")
      options.version = true;
    else if (argument == "--watch-idle")
      options.watchIdle = true;
    else if (argument == "--verbose")
      options.verbose = true;
    else
      rest.push_back(argument);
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
         "  FILE           play the presentation FILE (.pvx)\n"
         "  /s             run as the screen saver: full screen, ended by input as\n"
         "                 the quit setting allows\n"
         "  /c, -c, config open the configuration dialog\n"
         "  /p WINDOW      play a preview inside the X window WINDOW\n"
         "\n"
         "Options:\n"
         "  --watch-idle   stay resident and start \"pavorel /s\" when the session has\n"
         "                 been idle for the screen saver's delay (one per display)\n"
         "  --verbose      log every event on stderr, not only warnings and errors\n"
         "  -h, --help     show this text and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Files:\n"
         "  $XDG_CONFIG_HOME/pavorel/settings.db   the settings store\n"
         "  $XDG_CONFIG_HOME/autostart/pavorel-watch-idle.desktop\n"
         "                 the idle watcher's login entry, present while the program\n"
         "                 is the registered screen saver\n"
         "  DOCUMENTS/Pavix.PVX                    the default presentation, in the\n"
         "                 folder that \"xdg-user-dir DOCUMENTS\" names\n"
         "\n"
         "Environment:\n"
         "  DISPLAY              the X display to play on\n"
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
