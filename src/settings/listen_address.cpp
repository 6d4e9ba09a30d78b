#include "settings/listen_address.h"

#include <cctype>

namespace pav::settings {

namespace {

bool IsIpv4(const std::string& host) {
  int parts = 0;
  std::size_t i = 0;
  while (i <= host.size()) {
    std::size_t dot = host.find('.', i);
    if (dot == std::string::npos) dot = host.size();
    const std::string part = host.substr(i, dot - i);
    if (part.empty() || part.size() > 3) return false;
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    if (std::stoi(part) > 255) return false;
    ++parts;
    i = dot + 1;
  }
  return parts == 4;
}

bool IsIpv6(const std::string& host) {
  if (host.find(':') == std::string::npos) return false;
  for (char c : host) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string& error) {
  std::string host = "127.0.0.1";
  std::string port = text;
  const std::size_t colon = text.rfind(':');
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      error = "an IPv6 address is written [ADDRESS]:PORT";
      return std::nullopt;
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    if (!IsIpv6(host)) {
      error = "not an IPv6 address: " + host;
      return std::nullopt;
    }
  } else if (colon != std::string::npos) {
    if (colon > 0) host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (host == "localhost") host = "127.0.0.1";
    if (host == "*") host = "0.0.0.0";
    if (!IsIpv4(host)) {
      error = "not an IPv4 address (write [ADDRESS]:PORT for IPv6): " + host;
      return std::nullopt;
    }
  }
  bool digits = !port.empty() && port.size() <= 5;
  for (char c : port) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits || std::stoi(port) > 65535) {
    error = "not a port number: \"" + port + "\"";
    return std::nullopt;
  }
  const bool loopback = host.rfind("127.", 0) == 0 || host == "::1";
  return ListenAddress{host, std::stoi(port), loopback};
}

}  // namespace pav::settings
