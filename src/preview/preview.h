#pragma once
// The preview: three fixed pictures inside the screen-saver settings' miniature monitor,
// changing once a second.

#include <cstdint>

#include "platform/controls.h"
#include "platform/platform.h"

namespace pav::preview {

// The pictures' size in pixels (and, at 15 twips per pixel, 2280 x 1710 twips).
inline constexpr int kPictureWidthPx = 152;
inline constexpr int kPictureHeightPx = 114;

class frmPreview : public ui::Window {
 public:
  frmPreview();
  ui::Image& imgPreview(int i);  // 1..3
  int current = 1;               // the picture number on show
  platform::Timers::TimerId tim = 0;
  bool timerRunning = false;

 private:
  ui::Image img1_, img2_, img3_;
};

void Form_Load(frmPreview& form);
// One animation step: the picture on show is hidden and the next one shown at (0, 0).
void tim_Timer(frmPreview& form);

// Sets each image's picture from the embedded preview pictures (a picture that cannot be
// loaded leaves its image empty).
void LoadPreviewPictures(platform::Platform& p, frmPreview& form);
// The "/P" start: the preview is loaded, made a child of parentWindow, sized to its client
// area, shown without being activated, and animated from then on. It lives as long as
// its parent: once the parent window is gone, the next tick stops it.
void StartPreview(platform::Platform& p, frmPreview& form, std::int64_t parentWindow);
// Stops the animation and destroys the window.
void StopPreview(platform::Platform& p, frmPreview& form);

}  // namespace pav::preview
