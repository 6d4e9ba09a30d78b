#pragma once
// The program's local socket, one per user and display: a later copy asks the running one
// to raise its window, and pavorel-tool asks it for a picture of the screen. Both ends
// check that the other is the same user (the socket's peer credentials), so another user
// can neither ask nor answer.
//
// Requests are one line: "RAISE <caption>" (answered "1" or "0") or "SCREENSHOT"
// (answered "PNG <bytes>" and the picture, or "ERROR <reason>").

#include <optional>
#include <string>

#include "platform/platform.h"

namespace pav::platform {

// $XDG_RUNTIME_DIR/pavorel-<uid>-<display>, else in $TMPDIR or /tmp; the display's
// characters other than letters, digits and "." become "_".
std::string LocalControlSocketPath(const std::string& display);

// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(int socketFd);

// The largest picture an answer may carry.
constexpr std::size_t kMaxScreenshotBytes = 256u << 20;

// Asks the program at the socket for a PNG of its screen; none, with a one-line reason,
// when nothing answers there, the answer is not the same user's, or it gives no picture.
std::optional<Bytes> RequestScreenshot(const std::string& socketPath, int timeoutMs,
                                       std::string& error);

}  // namespace pav::platform
