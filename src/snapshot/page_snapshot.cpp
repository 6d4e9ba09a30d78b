#include "snapshot/page_snapshot.h"

namespace pav::snapshot {

namespace {

std::string ZeroPadded(std::int32_t number, std::size_t digits) {
  std::string text = std::to_string(number);
  return text.size() >= digits ? text : std::string(digits - text.size(), '0') + text;
}

bool CaptureAndSave(document::FileAccess fs, const SnapshotRequest& request, SnapshotState& state) {
  platform::ScreenCapture* capture = fs.platform.capture;
  if (!capture) return false;
  auto rect = capture->DesktopRect();
  if (!rect) return false;
  auto bitmap = capture->CaptureScreen(*rect);
  if (!bitmap) return false;
  capture->SaveBitmapFile(
      *bitmap, SnapshotFilePath(fs, request, state.Counter));  // a lost picture still counts
  ++state.Counter;
  return true;
}

}  // namespace

std::string SnapshotFilePath(document::FileAccess fs, const SnapshotRequest& request,
                             std::int32_t counter) {
  std::size_t digits = std::to_string(static_cast<std::int64_t>(request.PageCount) + 1).size();
  std::string name =
      document::StripExtension(document::FileNameOfPath(fs, request.PresentationPath));
  return request.SnapPath + name + ZeroPadded(counter + 1, digits) + ".BMP";
}

bool TakePageSnapshot(document::FileAccess fs, const SnapshotRequest& request,
                      SnapshotState& state) {
  if (!request.Snap) return false;
  CaptureAndSave(fs, request, state);
  return request.PageCount < state.Counter;
}

}  // namespace pav::snapshot
