// The status address as an administrator writes it.
#include "settings/listen_address.h"

#include <gtest/gtest.h>

namespace pav::settings {
namespace {

struct AddressCase {
  const char* text;
  std::optional<ListenAddress> expected;
};

TEST(ListenAddress, PortAloneStaysOnThisMachine) {
  const AddressCase cases[] = {
      {"9464", ListenAddress{"127.0.0.1", 9464, true}},
      {":9464", ListenAddress{"127.0.0.1", 9464, true}},
      {"localhost:80", ListenAddress{"127.0.0.1", 80, true}},
      {"127.0.0.2:9464", ListenAddress{"127.0.0.2", 9464, true}},
      {"0.0.0.0:9464", ListenAddress{"0.0.0.0", 9464, false}},
      {"*:9464", ListenAddress{"0.0.0.0", 9464, false}},
      {"192.168.1.20:9464", ListenAddress{"192.168.1.20", 9464, false}},
      {"[::1]:9464", ListenAddress{"::1", 9464, true}},
      {"[::]:9464", ListenAddress{"::", 9464, false}},
      {"", std::nullopt},
      {"metrics", std::nullopt},
      {"70000", std::nullopt},
      {"1.2.3:9464", std::nullopt},
      {"256.1.1.1:9464", std::nullopt},
      {"screen.example:9464", std::nullopt},
      {"[::1]9464", std::nullopt},
      {"[nothex]:9464", std::nullopt},
      {"9464 ", std::nullopt},
  };
  for (const AddressCase& c : cases) {
    std::string error;
    const auto parsed = ParseListenAddress(c.text, error);
    EXPECT_EQ(parsed, c.expected) << '"' << c.text << '"';
    EXPECT_EQ(error.empty(), parsed.has_value()) << '"' << c.text << '"' << error;
  }
}

}  // namespace
}  // namespace pav::settings
