// pavorel-tool screenshot [--display :N] FILE: asks the program running for this user on the
// display for a PNG of its screen as shown, and writes it to FILE.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/local_control.h"
#include "platform/posix_file_system.h"
#include "programs/pavorel-tool/tool_command.h"

namespace pav::tool {
namespace {

constexpr const char* kUsage =
    "  screenshot [--display :N] FILE   a PNG of what the running program shows on the\n"
    "                                   display (DISPLAY unless given), written to FILE";
constexpr int kAnswerTimeoutMs = 20000;

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pavorel-tool screenshot: %s\n", message.c_str());
  return code;
}

int Run(const std::vector<std::string>& args) {
  std::string display;
  std::string file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--display") {
      if (i + 1 >= args.size()) return Fail(2, "--display needs a display such as :0");
      display = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
      return Fail(2, "unknown option " + args[i]);
    } else if (file.empty()) {
      file = args[i];
    } else {
      return Fail(2, "one FILE only");
    }
  }
  if (file.empty()) return Fail(2, "missing FILE (usage: screenshot [--display :N] FILE)");
  if (display.empty()) {
    const char* env = std::getenv("DISPLAY");
    if (!env || !*env) return Fail(2, "no display: set DISPLAY or give --display :N");
    display = env;
  }
  std::string error;
  const std::optional<Bytes> png = platform::RequestScreenshot(
      platform::LocalControlSocketPath(display), kAnswerTimeoutMs, error);
  if (!png) return Fail(1, error);
  platform::PosixFileSystem files;
  if (!files.ReplaceFileAtomically(file, *png)) return Fail(1, "cannot write " + file);
  return 0;
}

const ToolCommandRegistration registration({"screenshot", kUsage, Run});

}  // namespace
}  // namespace pav::tool
