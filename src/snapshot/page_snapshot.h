#pragma once
// Page snapshots: with "Snap" on, a picture of the whole screen each time a page's display
// time has run out, named after the presentation file with a running number, and the end
// of the run once one picture more than the presentation has pages was taken.

#include <cstdint>
#include <string>

#include "document/paths.h"

namespace pav::snapshot {

struct SnapshotState {
  std::int32_t Counter = 0;  // screen copies taken; never reset
};

struct SnapshotRequest {
  bool Snap = false;
  std::string SnapPath;          // ends in a separator when not empty
  std::string PresentationPath;  // the presentation file
  std::int32_t PageCount = 0;
};

// "demo" + "07" + ".BMP" in SnapPath: number counter + 1, zero-padded to the digits of
// PageCount + 1.
std::string SnapshotFilePath(document::FileAccess fs, const SnapshotRequest& request,
                             std::int32_t counter);

// Takes the picture when Snap is on. Returns true when the run is to end: every page has
// been captured. A picture that cannot be taken does not count; one that cannot be saved
// does.
bool TakePageSnapshot(document::FileAccess fs, const SnapshotRequest& request,
                      SnapshotState& state);

}  // namespace pav::snapshot
