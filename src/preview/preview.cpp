#include "preview/preview.h"

#include <string>

#include "help/help_resources.h"

namespace pav::preview {
namespace {

constexpr int kPictureWidth = 2280;  // twips
constexpr int kPictureHeight = 1710;
const char* const kPictureFiles[] = {"preview/intro.gif", "preview/product.gif",
                                     "preview/link.gif"};

}  // namespace

frmPreview::frmPreview()
    : ui::Window("frmPreview"),
      img1_(*this, "imgPreview", 1),
      img2_(*this, "imgPreview", 2),
      img3_(*this, "imgPreview", 3) {
  borderStyle = ui::BorderStyle::None;
  controlBox = false;
  minButton = false;
  maxButton = false;
  showInTaskbar = false;
  img1_.Move(0, 0, kPictureWidth, kPictureHeight);
  img2_.Move(1080, 720, kPictureWidth, kPictureHeight);
  img3_.Move(2280, 1320, kPictureWidth, kPictureHeight);
  img3_.SetVisible(false);
  onLoad = [this] { Form_Load(*this); };
}

ui::Image& frmPreview::imgPreview(int i) {
  return i == 1 ? img1_ : i == 2 ? img2_ : img3_;
}

void Form_Load(frmPreview& form) {
  form.current = 1;
}

void tim_Timer(frmPreview& form) {
  form.imgPreview(form.current).SetVisible(false);
  form.current = form.current >= 3 ? 1 : form.current + 1;
  ui::Image& next = form.imgPreview(form.current);
  next.Move(0, 0, next.Width(), next.Height());
  next.SetVisible(true);
}

void LoadPreviewPictures(platform::Platform& p, frmPreview& form) {
  if (p.pictures == nullptr) return;
  for (int i = 1; i <= 3; ++i) {
    std::optional<Bytes> bytes = help::EmbeddedContentFile(kPictureFiles[i - 1]);
    if (!bytes) continue;
    form.imgPreview(i).SetPicture(p.pictures->LoadPictureData(*bytes, kPictureFiles[i - 1]));
  }
}

void StartPreview(platform::Platform& p, frmPreview& form, std::int64_t parentWindow) {
  // Start-up facts are not computed for a preview run: the screen's own factors serve.
  const platform::SystemMetrics metrics = p.windows->Metrics();
  std::optional<Point> parentSize = p.windows->ClientSizeOf(parentWindow);
  Point size = parentSize.value_or(Point{});
  LoadPreviewPictures(p, form);
  p.windows->Attach(form);
  form.loaded = true;
  if (form.onLoad) form.onLoad();
  form.SetCaption("Preview");
  p.windows->EmbedInto(form, parentWindow);
  form.Move(0, 0, size.x * metrics.twipsPerPixelX, size.y * metrics.twipsPerPixelY);
  form.SetVisible(true);
  form.tim =
      p.timers->StartTimer(1000, [&p, &form, parentWindow, hadParent = parentSize.has_value()] {
        // A child window goes with its parent; the settings panel closing ends the preview.
        if (hadParent && !p.windows->ClientSizeOf(parentWindow)) {
          // Stopped after this tick has returned: the timer owns the function running now.
          if (p.events) p.events->Post([&p, &form] { StopPreview(p, form); });
          return;
        }
        tim_Timer(form);
      });
  form.timerRunning = true;
}

void StopPreview(platform::Platform& p, frmPreview& form) {
  if (form.timerRunning) p.timers->StopTimer(form.tim);
  form.timerRunning = false;
  if (form.loaded) p.windows->Detach(form);
  form.loaded = false;
}

}  // namespace pav::preview
