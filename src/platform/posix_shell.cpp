#include "platform/posix_shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace pav::platform {

std::vector<std::string> SplitParameters(const std::string& parameters) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, inArgument = false;
  for (char c : parameters) {
    if (c == '"') {
      inQuotes = !inQuotes;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory) {
  if (program.empty()) return false;
  // Everything the child needs is made before fork: after it only async-signal-safe calls.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;

  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    // The middle process ends at once, so the program is adopted by init and never
    // becomes a zombie of ours.
    if (fork() != 0) _exit(0);
    setsid();
    int error = 0;
    if (!directory.empty() && chdir(directory.c_str()) != 0) {
      error = errno;
    } else {
      execvp(argv[0], argv.data());
      error = errno;
    }
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int status = 0;
  waitpid(child, &status, 0);
  int error = 0;
  ssize_t got = read(report[0], &error, sizeof error);  // 0 bytes: the exec closed the pipe
  close(report[0]);
  return got == 0;
}

int PosixShell::ShellExecute(const std::string& verb, const std::string& file,
                             const std::string& parameters, const std::string& directory,
                             int /*showCommand*/) {
  constexpr int kStarted = 33, kFileNotFound = 2;
  if (!verb.empty() && verb != "open") return kFileNotFound;
  // A bare name would be searched on PATH; ShellExecute opens the file it is given.
  if (file.find('/') == std::string::npos) return kFileNotFound;
  return StartDetached(file, SplitParameters(parameters), directory) ? kStarted : kFileNotFound;
}

bool PosixShell::StartCommandLine(const std::string& commandLine) {
  std::vector<std::string> args = SplitParameters(commandLine);
  if (args.empty()) return false;
  std::string program = args.front();
  args.erase(args.begin());
  return StartDetached(program, args, "");
}

}  // namespace pav::platform
