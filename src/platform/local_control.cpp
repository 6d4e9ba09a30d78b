#include "platform/local_control.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/posix_fd.h"

namespace pav::platform {

namespace {

using Steady = std::chrono::steady_clock;

// Reads up to want bytes into out, waiting at most until the deadline; false on a timeout,
// an error or the end of the stream before want bytes.
bool ReadExactly(int fd, std::size_t want, Bytes& out, Steady::time_point deadline) {
  while (out.size() < want) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    unsigned char buffer[65536];
    const std::size_t room = std::min(sizeof buffer, want - out.size());
    const ssize_t n = ::read(fd, buffer, room);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out.insert(out.end(), buffer, buffer + n);
  }
  return true;
}

// One line (without its line feed), read a byte at a time so nothing after it is taken.
std::optional<std::string> ReadLine(int fd, Steady::time_point deadline) {
  std::string line;
  while (line.size() < 4096) {
    Bytes byte;
    if (!ReadExactly(fd, 1, byte, deadline)) return std::nullopt;
    if (byte[0] == '\n') return line;
    line += static_cast<char>(byte[0]);
  }
  return std::nullopt;
}

}  // namespace

std::string LocalControlSocketPath(const std::string& display) {
  std::string safe = display;
  for (char& c : safe) {
    const bool kept =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
    if (!kept) c = '_';
  }
  const std::string name = "pavorel-" + std::to_string(::getuid()) + "-" + safe;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/" + name;
  // Where the toolkit's local sockets go without a runtime folder.
  const char* temp = std::getenv("TMPDIR");
  std::string folder = temp && *temp ? temp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/" + name;
}

bool PeerIsThisUser(int socketFd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         size == sizeof peer && peer.uid == ::getuid();
}

std::optional<Bytes> RequestScreenshot(const std::string& socketPath, int timeoutMs,
                                       std::string& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) {
    error = "the socket path is too long: " + socketPath;
    return std::nullopt;
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0 ||
      ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = errno == ENOENT || errno == ECONNREFUSED
                ? "no running program for this user and display (" + socketPath + ")"
                : "cannot reach " + socketPath + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!PeerIsThisUser(fd.get())) {
    error = socketPath + " belongs to another user; nothing asked";
    return std::nullopt;
  }
  const std::string request = "SCREENSHOT\n";
  if (::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size())) {
    error = "the running program closed the connection";
    return std::nullopt;
  }
  const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
  const std::optional<std::string> head = ReadLine(fd.get(), deadline);
  if (!head) {
    error = "the running program gave no answer (waited up to " + std::to_string(timeoutMs / 1000) +
            " s)";
    return std::nullopt;
  }
  if (head->rfind("ERROR ", 0) == 0) {
    error = "the running program could not take the picture: " + head->substr(6);
    return std::nullopt;
  }
  char* end = nullptr;
  const unsigned long long size =
      head->rfind("PNG ", 0) == 0 ? std::strtoull(head->c_str() + 4, &end, 10) : 0;
  if (size == 0 || size > kMaxScreenshotBytes || !end || *end != '\0') {
    error = "the running program answered something else: " + head->substr(0, 80);
    return std::nullopt;
  }
  Bytes png;
  png.reserve(size);
  if (!ReadExactly(fd.get(), size, png, deadline)) {
    error = "the picture was cut short";
    return std::nullopt;
  }
  return png;
}

}  // namespace pav::platform
