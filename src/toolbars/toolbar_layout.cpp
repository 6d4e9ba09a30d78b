#include "toolbars/toolbar_layout.h"

#include <algorithm>

#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/run_states.h"
#include "document/conversions.h"
#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_commands.h"
#include "toolbars/toolbar_images.h"

namespace pav::toolbars {

namespace {

constexpr const char* kBarCaption = "Pavix";

struct BarExtent {
  int width = 0;  // the sum of the widths of the visible buttons
  int tallest = 0;
};

std::optional<platform::Picture> LoadFace(app::Program& p, const std::string& section) {
  for (const EmbeddedFile& file : ToolBarImageFiles()) {
    if (file.name != section + ".bmp") continue;
    Bytes data(file.data, file.data + file.size);
    return p.platform.pictures->LoadPictureData(data, "builtin:" + section);
  }
  return std::nullopt;
}

// frmRes: the faces are decoded once and copied from then on.
void LoadButtonFaces(app::Program& p) {
  ButtonFaces& faces = p.toolbars.Windows.frmRes;
  if (faces.loaded) return;
  for (const auto& name : RunButtonNames()) faces.run.push_back(LoadFace(p, kRunPrefix + name));
  for (const auto& name : NavButtonNames()) faces.nav.push_back(LoadFace(p, kNavPrefix + name));
  faces.loaded = true;
}

void SetPictureOf(app::Program& p, ui::Image& image, const platform::Picture& picture) {
  image.SetPicture(picture);
  // The control takes the size of the picture it shows.
  image.Move(image.Left(), image.Top(), picture.widthPx * p.facts.TwipsPerPixelX,
             picture.heightPx * p.facts.TwipsPerPixelY);
}

std::optional<platform::Picture> LoadIcon(app::Program& p, const std::string& path) {
  return p.platform.pictures->LoadPictureFile(path);
}

void SetButtonPicture(app::Program& p, ui::Image& image,
                      const std::optional<platform::Picture>& face, const ToolButton& button,
                      bool fullBuild) {
  if (fullBuild || button.Icon.empty()) {
    if (face) SetPictureOf(p, image, *face);
  }
  if (button.Icon.empty()) return;
  // A file that cannot be decoded leaves what the control already shows.
  if (auto picture = LoadIcon(p, button.Icon)) SetPictureOf(p, image, *picture);
}

BarExtent LayOutBar(app::Program& p, std::vector<std::unique_ptr<ui::Image>>& images,
                    const std::vector<ToolButton>& buttons,
                    const std::vector<std::optional<platform::Picture>>& faces, int& counter,
                    bool fullBuild) {
  BarExtent extent;
  counter = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (i >= images.size()) break;
    ui::Image& image = *images[i];
    image.Move(extent.width, 0, image.Width(), image.Height());
    image.SetVisible(buttons[i].Visible);
    if (!buttons[i].Visible) continue;  // a hidden button takes no room
    SetButtonPicture(p, image, i < faces.size() ? faces[i] : std::nullopt, buttons[i], fullBuild);
    ++counter;
    image.Refresh();
    extent.width += image.Width();
    extent.tallest = std::max(extent.tallest, image.Height());
  }
  return extent;
}

// The frame that the tool window's border style gives: sides, caption plus top, bottom.
void SetToolFrame(app::Program& p, ui::Window& bar) {
  const int side = FrameWidth(p, bar);
  const int sideY = side / std::max(1, p.facts.TwipsPerPixelX) * p.facts.TwipsPerPixelY;
  const int caption = p.platform.windows->Metrics().smallCaptionHeight * p.facts.TwipsPerPixelY;
  bar.SetFrame(side, caption + sideY, sideY);
}

// Top right corner of the screen; the outer height keeps the caption and border.
void PlaceBar(app::Program& p, ui::Window& bar, int clientWidth, int clientHeight) {
  const platform::SystemMetrics m = p.platform.windows->Metrics();
  const int width = clientWidth + 2 * FrameWidth(p, bar);
  const int height = clientHeight + bar.frameTop + bar.frameBottom;
  bar.Move(m.screenWidth * p.facts.TwipsPerPixelX - width, 0, width, height);
}

bool ReadShowAddressBox(app::Program& p) {
  return document::ParseBool(settings::ReadSetting(p.Store(), kAddressBoxSection, "Visible"), true);
}

// Makes a new bar a real window: its frame, every image control in index order (a
// backend binds the controls it finds when the window is attached), then the window.
void Realise(app::Program& p, ui::Window& bar, std::vector<std::unique_ptr<ui::Image>>& images,
             const std::string& controlName, int count) {
  SetToolFrame(p, bar);
  for (int i = static_cast<int>(images.size()); i < count; ++i) {
    images.push_back(std::make_unique<ui::Image>(bar, controlName, i));
  }
  p.platform.windows->Attach(bar);
}

template <typename Form>
void Discard(app::Program& p, std::unique_ptr<Form>& form) {
  if (!form) return;
  p.platform.windows->Detach(*form);
  form.reset();
}

void LayOutNavBar(app::Program& p, bool fullBuild) {
  FrmToolNav& bar = *p.toolbars.Windows.frmToolNav;
  ToolBarState& t = p.toolbars;
  BarExtent e = LayOutBar(p, bar.btnToolNav, t.NavButtons, t.Windows.frmRes.nav,
                          t.VisibleNavButtons, fullBuild);
  t.ShowAddressBox = ReadShowAddressBox(p);
  bar.txtURL.SetVisible(t.ShowAddressBox);
  PlaceBar(p, bar, e.width, e.tallest + (t.ShowAddressBox ? kAddressBoxHeight : 0));
  PlaceAddressBox(bar);
}

void LayOutRunBar(app::Program& p, bool fullBuild) {
  FrmToolRun& bar = *p.toolbars.Windows.frmToolRun;
  ToolBarState& t = p.toolbars;
  BarExtent e = LayOutBar(p, bar.btnToolRun, t.RunButtons, t.Windows.frmRes.run,
                          t.VisibleRunButtons, fullBuild);
  PlaceBar(p, bar, e.width, e.tallest);
}

// The bar in use shows, or the cursor hides (which also closes the help tip).
void ShowBarInUse(app::Program& p) {
  if (app::RunBarMayShow(p)) {
    app::LeaveNavigationMode(p);
    app::ShowMouseCursor(p);
  } else {
    app::HideMouseCursor(p);
  }
}

}  // namespace

int FrameWidth(const app::Program& p, const ui::Window& window) {
  const platform::SystemMetrics m = p.platform.windows->Metrics();
  int pixels = 0;
  switch (window.borderStyle) {
    case ui::BorderStyle::FixedSingle:
      pixels = m.borderWidth;
      break;
    case ui::BorderStyle::Sizable:
    case ui::BorderStyle::SizableToolWindow:
      pixels = m.frameWidth;
      break;
    case ui::BorderStyle::FixedDialog:
    case ui::BorderStyle::FixedToolWindow:
      pixels = m.dialogFrameWidth;
      break;
    default:
      pixels = 0;
      break;
  }
  return pixels * p.facts.TwipsPerPixelX;
}

void PlaceAddressBox(FrmToolNav& bar) {
  const int top = bar.btnToolNav.empty() ? 0 : bar.btnToolNav[0]->Height();
  bar.txtURL.Move(0, top, bar.Width(), bar.txtURL.Height());
}

void BuildToolBars(app::Program& p) {
  ToolBarState& t = p.toolbars;
  LoadButtonFaces(p);
  const settings::StoreContext store = p.Store();

  Discard(p, t.Windows.frmToolNav);
  t.Windows.frmToolNav = std::make_unique<FrmToolNav>();
  t.NavButtons.assign(kNavButtonCount, ToolButton{});
  for (int i = 0; i < kNavButtonCount; ++i)
    ResetToolButton(t.NavButtons, i, NavButtonNames()[static_cast<size_t>(i)]);
  ReadToolButtons(store, p.facts.StartDirectory, t.NavButtons, 0, kNavButtonCount - 1, kNavPrefix);
  Realise(p, *t.Windows.frmToolNav, t.Windows.frmToolNav->btnToolNav, "btnToolNav",
          kNavButtonCount);
  LayOutNavBar(p, true);
  WireNavBar(p, *t.Windows.frmToolNav);

  Discard(p, t.Windows.frmToolRun);
  t.Windows.frmToolRun = std::make_unique<FrmToolRun>();
  t.RunButtons.assign(kRunButtonCount, ToolButton{});
  for (int i = 0; i < kRunButtonCount; ++i)
    ResetToolButton(t.RunButtons, i, RunButtonNames()[static_cast<size_t>(i)]);
  ReadToolButtons(store, p.facts.StartDirectory, t.RunButtons, 0, kRunButtonCount - 1, kRunPrefix);
  Realise(p, *t.Windows.frmToolRun, t.Windows.frmToolRun->btnToolRun, "btnToolRun",
          kRunButtonCount);
  LayOutRunBar(p, true);
  WireRunBar(p, *t.Windows.frmToolRun);

  ShowBarInUse(p);
  UpdateToolBarCaptions(p);
}

void LayoutToolBars(app::Program& p) {
  if (!p.toolbars.Windows.frmToolNav || !p.toolbars.Windows.frmToolRun) return;
  LayOutNavBar(p, false);
  LayOutRunBar(p, false);
  ShowBarInUse(p);
  UpdateToolBarCaptions(p);
}

void UpdateToolBarCaptions(app::Program& p) {
  ToolBarWindows& w = p.toolbars.Windows;
  if (!w.frmToolRun || w.frmToolRun->Caption() == kBarCaption) return;
  w.frmToolRun->SetCaption(kBarCaption);
  if (w.frmToolNav) w.frmToolNav->SetCaption(kBarCaption);
}

void SetRunBarVisible(app::Program& p, bool visible) {
  if (FrmToolRun* bar = p.toolbars.Windows.frmToolRun.get()) {
    bar->SetVisible(visible);
    if (visible) p.platform.windows->SetTopmost(*bar, true, false);
  }
}

void SetNavBarVisible(app::Program& p, bool visible) {
  if (FrmToolNav* bar = p.toolbars.Windows.frmToolNav.get()) {
    bar->SetVisible(visible);
    if (visible) p.platform.windows->SetTopmost(*bar, true, false);
  }
}

}  // namespace pav::toolbars
