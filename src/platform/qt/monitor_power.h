#pragma once
// The monitors' power through the X server's DPMS extension.

namespace pav::platform::qt {

// Forces the monitors off or on; false when the server has no DPMS or refused. DPMS that
// was disabled is enabled for the forced level (the server accepts none without it) and
// disabled again when the monitors come back on, so the desktop's own settings stay.
bool ForceMonitorPower(bool on);

}  // namespace pav::platform::qt
