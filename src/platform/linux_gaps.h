#pragma once
// The services of the seam that Linux has no counterpart for, answered in one place. Each
// answer is the one under which the program goes on soundly, and says why. The desktop's
// services derive from these; the simulated platform scripts every answer instead.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace pav::platform {

// Restart privileges: the login manager applies its own policy when it is asked to
// restart (and may ask the user), so the three privilege steps have nothing to do.
class LinuxShutdownPrivileges : public Shutdown {
 public:
  bool OpenProcessToken() override { return true; }
  bool LookupShutdownPrivilege() override { return true; }
  bool AdjustTokenPrivileges() override { return true; }
};

// No system screen-saver password: the desktop's own lock screen guards the session, so
// the password check passes and there is no password to change.
class LinuxScreenSaverPassword : public ScreenSaverServices {
 public:
  bool VerifyScreenSavePassword(ui::Window&) override { return true; }
  void ChangePassword(std::int64_t) override {}
};

// No drive letters to connect a network share to (mounting is the system's business):
// connecting and disconnecting fail, and the caller goes on as it does for a failure.
class LinuxNetworkShares : public Network {
 public:
  bool AddConnection(const std::string&) override { return false; }
  bool CancelConnection(const std::string&) override { return false; }
};

// No per-user secret store is used: protecting fails, so the caller stores nothing rather
// than a secret in the clear.
class LinuxNoDataProtection : public DataProtection {
 public:
  std::optional<Bytes> Protect(const Bytes&) override { return std::nullopt; }
  std::optional<Bytes> Unprotect(const Bytes&) override { return std::nullopt; }
};

}  // namespace pav::platform
