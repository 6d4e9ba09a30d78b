#pragma once
// The family of system the program adapts to, by its version record (SystemInfo::Version),
// numbered as the program has always numbered it. Linux is Other.

#include <cstdint>

namespace pav::platform {

enum class OsKind : std::int16_t { Other = 0, Windows95 = 1, WindowsNT = 2, Older = 3 };

}  // namespace pav::platform
