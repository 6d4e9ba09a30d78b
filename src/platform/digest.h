#pragma once
// Content digests: what tells one version of a file from the next, in the form
// `sha256sum` prints, so an administrator can compare it by hand.

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace pav::platform {

// The SHA-256 of the bytes in lower-case hexadecimal (64 digits).
std::string Sha256Hex(const Bytes& bytes);
std::string Sha256Hex(std::string_view bytes);

}  // namespace pav::platform
