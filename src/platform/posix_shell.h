#pragma once
// Starting programs on Linux: ShellExecute's "open" of a program file and a command line,
// each started directly with its arguments (never through a shell, so that an address or
// a setting cannot turn into a command) and left running on its own.

#include <string>
#include <vector>

#include "platform/platform.h"

namespace pav::platform {

class PosixShell : public Shell {
 public:
  // 33 when the program was started; 2 (file not found) when it could not be, and for
  // verbs other than "open" (or empty), which Linux has no equivalent of.
  int ShellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                   const std::string& directory, int showCommand) override;
  bool StartCommandLine(const std::string& commandLine) override;
};

// The arguments of a parameter text as a Windows program receives them: blanks separate,
// double quotes group and are removed.
std::vector<std::string> SplitParameters(const std::string& parameters);

// Starts program (a path, or a name looked up on PATH when it has no "/") with args in
// directory (empty: the current one) as a process of its own that nobody waits for. True
// when the program really started (the exec succeeded).
bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory);

}  // namespace pav::platform
