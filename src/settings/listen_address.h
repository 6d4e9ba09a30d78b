#pragma once
// The status address as an administrator writes it ("MetricsAddress"): read the same way by
// the program that listens and by the tool that checks a value before storing it.

#include <optional>
#include <string>

namespace pav::settings {

struct ListenAddress {
  std::string host;  // a literal address
  int port = 0;
  bool loopback = true;
  bool operator==(const ListenAddress&) const = default;
};
// A port alone listens on this machine only (127.0.0.1). None, with the reason, for a
// text that is not an address and port.
std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string& error);

}  // namespace pav::settings
