// The client end of the program's local socket: where the socket is, and what a screenshot
// request makes of each kind of answer.
#include "platform/local_control.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/temp_folder.h"

namespace pav::platform {
namespace {

class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old) old_ = old;
    had_ = old != nullptr;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(LocalControl, TheSocketIsPerUserAndDisplay) {
  const std::string uid = std::to_string(::getuid());
  {
    Environment runtime("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(LocalControlSocketPath(":0"), "/run/user/7/pavorel-" + uid + "-_0");
    EXPECT_EQ(LocalControlSocketPath("host:1.0"), "/run/user/7/pavorel-" + uid + "-host_1.0");
    EXPECT_EQ(LocalControlSocketPath("../../x"), "/run/user/7/pavorel-" + uid + "-.._.._x");
  }
  Environment runtime("XDG_RUNTIME_DIR", nullptr);
  {
    Environment temp("TMPDIR", "/var/tmp/");
    EXPECT_EQ(LocalControlSocketPath(":2"), "/var/tmp/pavorel-" + uid + "-_2");
  }
  Environment temp("TMPDIR", nullptr);
  EXPECT_EQ(LocalControlSocketPath(":2"), "/tmp/pavorel-" + uid + "-_2");
}

// A listener that answers one request with the given bytes and then closes.
class OneAnswer {
 public:
  OneAnswer(const std::string& path, std::string answer) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    thread_ = std::thread([this, answer] {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      char buffer[64];
      const ssize_t n = ::read(client, buffer, sizeof buffer);
      request_.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
      if (!answer.empty()) (void)::write(client, answer.data(), answer.size());
      ::close(client);
    });
  }
  ~OneAnswer() { Finish(); }
  // What the client sent, once the answer is given.
  const std::string& Finish() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return request_;
  }

 private:
  int fd_ = -1;
  std::thread thread_;
  std::string request_;
};

TEST(LocalControl, ScreenshotAnswers) {
  test::TempFolder folder;
  struct Case {
    std::string answer;
    std::optional<std::string> picture;
    std::string error;
  } cases[] = {
      {"PNG 4\n\x89PNG", std::string("\x89PNG"), ""},
      {"ERROR the screen cannot be read\n", std::nullopt,
       "could not take the picture: the screen cannot be read"},
      {"PNG 10\nshort", std::nullopt, "the picture was cut short"},
      {"PNG x\n", std::nullopt, "answered something else: PNG x"},
      {"0\n", std::nullopt, "answered something else: 0"},
      {"", std::nullopt, "gave no answer"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder.File("s" + std::to_string(n++));
    OneAnswer server(path, c.answer);
    std::string error;
    const std::optional<Bytes> png = RequestScreenshot(path, 2000, error);
    if (c.picture) {
      ASSERT_TRUE(png.has_value()) << error;
      EXPECT_EQ(std::string(png->begin(), png->end()), *c.picture);
    } else {
      EXPECT_FALSE(png.has_value()) << c.answer;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_EQ(server.Finish(), "SCREENSHOT\n");
  }
}

TEST(LocalControl, NobodyListening) {
  test::TempFolder folder;
  std::string error;
  EXPECT_FALSE(RequestScreenshot(folder.File("none"), 1000, error).has_value());
  EXPECT_NE(error.find("no running program"), std::string::npos) << error;
}

}  // namespace
}  // namespace pav::platform
