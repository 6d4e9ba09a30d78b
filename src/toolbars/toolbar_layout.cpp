#include "toolbars/toolbar_layout.h"

#include <algorithm>

#include "document/conversions.h"
#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_images.h"

namespace pav::toolbars {

namespace {

constexpr const char* kBarCaption = "Pavix";

struct BarExtent {
  int width = 0;  // the sum of the widths of the visible buttons
  int tallest = 0;
};

std::optional<Bytes> FaceFile(const std::string& name) {
  for (const EmbeddedFile& file : ToolBarImageFiles()) {
    if (file.name == name) return Bytes(file.data, file.data + file.size);
  }
  return std::nullopt;
}

// Each face comes with its drawing at twice the size, for screens that scale by 2.
std::optional<platform::Picture> LoadFace(const ToolBarParts& bars, const std::string& section) {
  const std::optional<Bytes> face = FaceFile(section + ".bmp");
  if (!face) return std::nullopt;
  const std::string name = "builtin:" + section;
  if (const std::optional<Bytes> twice = FaceFile(section + "@2x.bmp"))
    return bars.platform.pictures->LoadScalablePicture(*face, *twice, name);
  return bars.platform.pictures->LoadPictureData(*face, name);
}

// frmRes: the faces are decoded once and copied from then on.
void LoadButtonFaces(const ToolBarParts& bars) {
  ButtonFaces& faces = bars.state.Windows.frmRes;
  if (faces.loaded) return;
  for (const auto& name : RunButtonNames()) faces.run.push_back(LoadFace(bars, kRunPrefix + name));
  for (const auto& name : NavButtonNames()) faces.nav.push_back(LoadFace(bars, kNavPrefix + name));
  faces.loaded = true;
}

void SetPictureOf(const ToolBarParts& bars, ui::Image& image, const platform::Picture& picture) {
  image.SetPicture(picture);
  // The control takes the size of the picture it shows.
  image.Move(image.Left(), image.Top(), picture.widthPx * bars.twipsPerPixelX,
             picture.heightPx * bars.twipsPerPixelY);
}

std::optional<platform::Picture> LoadIcon(const ToolBarParts& bars, const std::string& path) {
  return bars.platform.pictures->LoadPictureFile(path);
}

void SetButtonPicture(const ToolBarParts& bars, ui::Image& image,
                      const std::optional<platform::Picture>& face, const ToolButton& button,
                      bool fullBuild) {
  if (fullBuild || button.Icon.empty()) {
    if (face) SetPictureOf(bars, image, *face);
  }
  if (button.Icon.empty()) return;
  // A file that cannot be decoded leaves what the control already shows.
  if (auto picture = LoadIcon(bars, button.Icon)) SetPictureOf(bars, image, *picture);
}

BarExtent LayOutBar(const ToolBarParts& bars, std::vector<std::unique_ptr<ui::Image>>& images,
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
    SetButtonPicture(bars, image, i < faces.size() ? faces[i] : std::nullopt, buttons[i],
                     fullBuild);
    ++counter;
    image.Refresh();
    extent.width += image.Width();
    extent.tallest = std::max(extent.tallest, image.Height());
  }
  return extent;
}

// The frame that the tool window's border style gives: sides, caption plus top, bottom.
void SetToolFrame(const ToolBarParts& bars, ui::Window& bar) {
  const int side = FrameWidth(bars, bar);
  const int sideY = side / std::max(1, bars.twipsPerPixelX) * bars.twipsPerPixelY;
  const int caption = bars.platform.windows->Metrics().smallCaptionHeight * bars.twipsPerPixelY;
  bar.SetFrame(side, caption + sideY, sideY);
}

// Top right corner of the screen; the outer height keeps the caption and border.
void PlaceBar(const ToolBarParts& bars, ui::Window& bar, int clientWidth, int clientHeight) {
  const platform::SystemMetrics m = bars.platform.windows->Metrics();
  const int width = clientWidth + 2 * FrameWidth(bars, bar);
  const int height = clientHeight + bar.frameTop + bar.frameBottom;
  bar.Move(m.screenWidth * bars.twipsPerPixelX - width, 0, width, height);
}

bool ReadShowAddressBox(const ToolBarParts& bars) {
  return document::ParseBool(settings::ReadSetting(bars.store, kAddressBoxSection, "Visible"),
                             true);
}

// Makes a new bar a real window: its frame, every image control in index order (a
// backend binds the controls it finds when the window is attached), then the window.
void Realise(const ToolBarParts& bars, ui::Window& bar,
             std::vector<std::unique_ptr<ui::Image>>& images, const std::string& controlName,
             int count) {
  SetToolFrame(bars, bar);
  for (int i = static_cast<int>(images.size()); i < count; ++i) {
    images.push_back(std::make_unique<ui::Image>(bar, controlName, i));
  }
  bars.platform.windows->Attach(bar);
}

template <typename Form>
void Discard(const ToolBarParts& bars, std::unique_ptr<Form>& form) {
  if (!form) return;
  bars.platform.windows->Detach(*form);
  form.reset();
}

void LayOutNavBar(const ToolBarParts& bars, bool fullBuild) {
  FrmToolNav& bar = *bars.state.Windows.frmToolNav;
  ToolBarState& t = bars.state;
  BarExtent e = LayOutBar(bars, bar.btnToolNav, t.NavButtons, t.Windows.frmRes.nav,
                          t.VisibleNavButtons, fullBuild);
  t.ShowAddressBox = ReadShowAddressBox(bars);
  bar.txtURL.SetVisible(t.ShowAddressBox);
  PlaceBar(bars, bar, e.width, e.tallest + (t.ShowAddressBox ? kAddressBoxHeight : 0));
  PlaceAddressBox(bar);
}

void LayOutRunBar(const ToolBarParts& bars, bool fullBuild) {
  FrmToolRun& bar = *bars.state.Windows.frmToolRun;
  ToolBarState& t = bars.state;
  BarExtent e = LayOutBar(bars, bar.btnToolRun, t.RunButtons, t.Windows.frmRes.run,
                          t.VisibleRunButtons, fullBuild);
  PlaceBar(bars, bar, e.width, e.tallest);
}

}  // namespace

int FrameWidth(const ToolBarParts& bars, const ui::Window& window) {
  const platform::SystemMetrics m = bars.platform.windows->Metrics();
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
  return pixels * bars.twipsPerPixelX;
}

void SelectAllOnFocus(ui::TextBox& box) {
  box.SetSelection(0, static_cast<int>(box.Text().size()));
}

void PlaceAddressBox(FrmToolNav& bar) {
  const int top = bar.btnToolNav.empty() ? 0 : bar.btnToolNav[0]->Height();
  bar.txtURL.Move(0, top, bar.Width(), bar.txtURL.Height());
}

void BuildToolBars(const ToolBarParts& bars, const BarWiring& wire) {
  ToolBarState& t = bars.state;
  LoadButtonFaces(bars);
  const settings::StoreContext store = bars.store;

  Discard(bars, t.Windows.frmToolNav);
  t.Windows.frmToolNav = std::make_unique<FrmToolNav>();
  t.NavButtons.assign(kNavButtonCount, ToolButton{});
  for (int i = 0; i < kNavButtonCount; ++i)
    ResetToolButton(t.NavButtons, i, NavButtonNames()[static_cast<size_t>(i)]);
  ReadToolButtons(store, bars.startDirectory, t.NavButtons, 0, kNavButtonCount - 1, kNavPrefix);
  Realise(bars, *t.Windows.frmToolNav, t.Windows.frmToolNav->btnToolNav, "btnToolNav",
          kNavButtonCount);
  LayOutNavBar(bars, true);
  if (wire.navBar) wire.navBar(*t.Windows.frmToolNav);

  Discard(bars, t.Windows.frmToolRun);
  t.Windows.frmToolRun = std::make_unique<FrmToolRun>();
  t.RunButtons.assign(kRunButtonCount, ToolButton{});
  for (int i = 0; i < kRunButtonCount; ++i)
    ResetToolButton(t.RunButtons, i, RunButtonNames()[static_cast<size_t>(i)]);
  ReadToolButtons(store, bars.startDirectory, t.RunButtons, 0, kRunButtonCount - 1, kRunPrefix);
  Realise(bars, *t.Windows.frmToolRun, t.Windows.frmToolRun->btnToolRun, "btnToolRun",
          kRunButtonCount);
  LayOutRunBar(bars, true);
  if (wire.runBar) wire.runBar(*t.Windows.frmToolRun);
}

bool LayoutToolBars(const ToolBarParts& bars) {
  if (!bars.state.Windows.frmToolNav || !bars.state.Windows.frmToolRun) return false;
  LayOutNavBar(bars, false);
  LayOutRunBar(bars, false);
  return true;
}

void UpdateToolBarCaptions(ToolBarWindows& w) {
  if (!w.frmToolRun || w.frmToolRun->Caption() == kBarCaption) return;
  w.frmToolRun->SetCaption(kBarCaption);
  if (w.frmToolNav) w.frmToolNav->SetCaption(kBarCaption);
}

void SetRunBarVisible(const ToolBarParts& bars, bool visible) {
  if (FrmToolRun* bar = bars.state.Windows.frmToolRun.get()) {
    bar->SetVisible(visible);
    if (visible) bars.platform.windows->SetTopmost(*bar, true, false);
  }
}

void SetNavBarVisible(const ToolBarParts& bars, bool visible) {
  if (FrmToolNav* bar = bars.state.Windows.frmToolNav.get()) {
    bar->SetVisible(visible);
    if (visible) bars.platform.windows->SetTopmost(*bar, true, false);
  }
}

}  // namespace pav::toolbars
