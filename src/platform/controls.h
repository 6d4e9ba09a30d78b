#pragma once
// Windows and controls as plain models. Each holds the properties the forms use and the
// event semantics they rely on: setting a property to a different value raises its change
// or click event as a user's edit would; setting the value it already has raises nothing.
// A backend renders the models (platform/qt binds one widget kind per control kind) and
// forwards user input into them; it keeps no behaviour of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pav::ui {

enum class Kind {
  Label,
  TextBox,
  CheckBox,
  OptionButton,
  ListBox,
  ScrollBar,
  Button,
  Image,
  Frame,
  PictureBox,
  MenuItem
};

// What changed, so that a renderer updates only that.
enum class Prop {
  Geometry,
  Visible,
  Enabled,
  Text,
  Caption,
  Value,
  Items,
  ListIndex,
  Selection,
  Picture,
  ZOrder,
  Font,
  Style
};

enum class BorderStyle {
  None,
  FixedSingle,
  Sizable,
  FixedDialog,
  FixedToolWindow,
  SizableToolWindow
};

class Window;

class Control {
 public:
  Control(Window& owner, Kind kind, std::string name, int index = -1);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Kind GetKind() const { return kind_; }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // element of a control array, -1 when none
  Window& Owner() const { return owner_; }

  // Geometry in twips, relative to the owner's client area (or to the container).
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void SetWidth(int v) { Move(left_, top_, v, height_); }
  void SetHeight(int v) { Move(left_, top_, width_, v); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int v) { tabIndex_ = v; }
  // The container the control sits in (a frame or a picture box); null: the window.
  Control* Container() const { return container_; }
  void SetContainer(Control* c) { container_ = c; }
  // Z order among its siblings: 0 brings it to the front, 1 sends it to the back.
  void ZOrder(int position);
  long ZStamp() const { return zStamp_; }  // larger is nearer the front

  // Events.
  std::function<void()> onGotFocus;
  std::function<void()> onLostFocus;
  std::function<void(int button, int shift, int x, int y)> onMouseMove;
  std::function<void(int keyCode, int shift)> onKeyDown;
  // Set by the renderer: called after every property change of the model.
  std::function<void(Control&, Prop)> onRender;

  // User actions that a test or a backend forwards.
  void UserMouseMove(int x = 0, int y = 0);

 protected:
  void Changed(Prop p);

 private:
  Window& owner_;
  Kind kind_;
  std::string name_;
  int index_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  std::string caption_;
  int tabIndex_ = 0;
  Control* container_ = nullptr;
  long zStamp_ = 0;
};

class Label : public Control {
 public:
  Label(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::Label, std::move(name), index) {}
  bool autoSize = false;
  std::function<void()> onClick;
  void Click() {
    if (onClick) onClick();
  }
};

class TextBox : public Control {
 public:
  TextBox(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::TextBox, std::move(name), index) {}
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v);  // raises onChange when different
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v) { maxLength_ = v; }
  bool password = false;  // every character shown as "*"
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelection(int start, int length);
  std::function<void()> onChange;
  // A user typing: the text is cut to MaxLength as the box would.
  void UserType(const std::string& v);

 private:
  std::string text_;
  int maxLength_ = 0;  // 0: no limit
  int selStart_ = 0, selLength_ = 0;
};

class CheckBox : public Control {
 public:
  CheckBox(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::CheckBox, std::move(name), index) {}
  int Value() const { return value_; }  // 0 unchecked, 1 checked
  bool Checked() const { return value_ == 1; }
  void SetValue(int v);  // raises onClick when different
  void SetChecked(bool v) { SetValue(v ? 1 : 0); }
  std::function<void()> onClick;
  void UserClick();  // toggles, when enabled and visible

 private:
  int value_ = 0;
};

// Option buttons with the same group on the same window exclude one another.
class OptionButton : public Control {
 public:
  OptionButton(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::OptionButton, std::move(name), index) {}
  bool Value() const { return value_; }
  void SetValue(bool v);  // true clears the others of the group and raises onClick
  std::string group;
  std::function<void()> onClick;
  void UserClick() {
    if (Enabled() && Visible()) SetValue(true);
  }

 private:
  bool value_ = false;
};

class ListBox : public Control {
 public:
  ListBox(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::ListBox, std::move(name), index) {}
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int i) const { return items_.at(static_cast<size_t>(i)); }
  const std::vector<std::string>& Items() const { return items_; }
  void AddItem(const std::string& text, int at = -1);  // at -1: the end
  void RemoveItem(int at);
  void Clear();
  int ListIndex() const { return listIndex_; }  // -1: none selected
  void SetListIndex(int v);  // raises onClick when different, as a user's selection does
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  void UserSelect(int line) {
    if (Enabled()) SetListIndex(line);
  }
  void UserDoubleClick(int line);

 private:
  std::vector<std::string> items_;
  int listIndex_ = -1;
};

// A vertical scroll bar used as a spin button: the upper arrow lowers the value.
class ScrollBar : public Control {
 public:
  ScrollBar(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::ScrollBar, std::move(name), index) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max) {
    min_ = min;
    max_ = max;
  }
  int Value() const { return value_; }
  void SetValue(int v);  // raises onChange when different
  std::function<void()> onChange;
  void UserArrowUp() {
    if (Enabled() && value_ > min_) SetValue(value_ - 1);
  }
  void UserArrowDown() {
    if (Enabled() && value_ < max_) SetValue(value_ + 1);
  }

 private:
  int min_ = 0, max_ = 32767, value_ = 0;
};

class Button : public Control {
 public:
  Button(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::Button, std::move(name), index) {}
  bool isDefault = false;  // pressed by Enter
  bool isCancel = false;   // pressed by Escape
  std::function<void()> onClick;
  void Click() {
    if (Enabled() && onClick) onClick();
  }
};

// An image control; used for the tool bar buttons and the preview pictures.
class Image : public Control {
 public:
  Image(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::Image, std::move(name), index) {}
  const std::optional<platform::Picture>& GetPicture() const { return picture_; }
  void SetPicture(std::optional<platform::Picture> p);
  void Refresh() { Changed(Prop::Picture); }
  std::function<void()> onClick;
  void Click() {
    if (Enabled() && onClick) onClick();
  }

 private:
  std::optional<platform::Picture> picture_;
};

class Frame : public Control {
 public:
  Frame(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::Frame, std::move(name), index) {}
};

// A picture container (the configuration dialog's tabs and panels).
// What a picture box without a picture stands for, so that a toolkit can draw it in the
// desktop's own style: a tab of a tab strip, or the panel the tabs sit on.
enum class PictureLook { Plain, Tab, TabPanel };

// Where a window opens when the program does not place it: where it is (its Left and Top),
// centred over the window it belongs to, or centred on the screen of the presentation.
enum class StartPosition { Manual, CenterOwner, CenterScreen };

class PictureBox : public Control {
 public:
  PictureBox(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::PictureBox, std::move(name), index) {}
  std::optional<platform::Picture> picture;
  PictureLook look = PictureLook::Plain;
  std::function<void()> onClick;
  void Click() {
    if (Enabled() && onClick) onClick();
  }
};

class MenuItem : public Control {
 public:
  MenuItem(Window& owner, std::string name, int index = -1)
      : Control(owner, Kind::MenuItem, std::move(name), index) {}
  std::string shortcut;    // "Ctrl+N", "F1"; empty when none
  std::string parentMenu;  // name of the menu it belongs to; empty for a top menu
  bool separator = false;
  std::function<void()> onClick;
  void Click() {
    if (Enabled() && onClick) onClick();
  }
};

// Who asks a window to close, numbered as the close handlers have always been told.
enum class CloseMode { Program = 0, User = 1, System = 2 };

class Window {
 public:
  explicit Window(std::string name);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);

  // Outer geometry in twips (screen coordinates). The client area excludes the frame.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);  // raises onResize on a size change
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  // Sets the client size; the outer size follows from the frame the backend reports.
  void SetClientSize(int width, int height);
  int frameX = 0;    // twips added on each side of the client area (set by the backend)
  int frameTop = 0;  // caption and top border
  int frameBottom = 0;
  // A backend sets the frame when it attaches the window or changes its border; the outer
  // size stays and the client area follows.
  void SetFrame(int x, int top, int bottom);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  int WindowState() const { return windowState_; }  // 0 normal, 1 minimised, 2 maximised
  void SetWindowState(int v);
  bool Topmost() const { return topmost_; }
  void SetTopmostFlag(bool v) { topmost_ = v; }  // the window system keeps it
  bool loaded = false;

  BorderStyle borderStyle = BorderStyle::Sizable;
  bool controlBox = true;
  bool minButton = true;
  bool maxButton = true;
  bool showInTaskbar = true;
  bool keyPreview = false;  // sees keys before its controls
  // A tip window: shown above the others without taking the focus or the keys.
  bool showWithoutActivating = false;
  // A dialog: it belongs to the window that opens it and keeps the focus until it closes.
  bool dialog = false;
  // Shown modal: the window it belongs to takes no input while it is open.
  bool modal = false;
  StartPosition startPosition = StartPosition::Manual;
  // The colour the window shows where nothing is drawn, 0xRRGGBB; kDesktopColour for the
  // desktop's window colour.
  static constexpr std::int32_t kDesktopColour = -1;
  std::int32_t backColor = kDesktopColour;

  const std::vector<Control*>& Controls() const { return controls_; }
  Control* Find(const std::string& name, int index = -1) const;

  // Events.
  std::function<void()> onLoad;
  std::function<void()> onActivate;
  std::function<void()> onResize;
  std::function<void(bool& cancel, CloseMode mode)> onQueryUnload;
  std::function<void()> onUnload;
  std::function<void(int keyCode, int shift)> onKeyDown;
  std::function<void(int button, int shift, int x, int y)> onMouseMove;
  std::function<void(Window&, Prop)> onRender;

  // Asks the window to close: runs onQueryUnload; when nobody refuses, onUnload runs and
  // the window is no longer loaded. Returns true when it closed.
  bool RequestClose(CloseMode mode = CloseMode::Program);
  // A key press as the window receives it: the window sees it first when keyPreview is
  // set, then the control that has the focus; then Enter presses the default button and
  // Escape the cancel button.
  void UserKeyDown(int keyCode, int shift, Control* focused = nullptr);
  void UserMouseMove(int x = 0, int y = 0) {
    if (onMouseMove) onMouseMove(0, 0, x, y);
  }

 private:
  friend class Control;
  void Register(Control* c) { controls_.push_back(c); }
  void Unregister(Control* c);
  // The stacking stamps of this window's controls: a control sent to the front takes one
  // above every other, to the back one below.
  long FrontStamp() { return ++frontStamp_; }
  long BackStamp() { return --backStamp_; }
  void Changed(Prop p) {
    if (onRender) onRender(*this, p);
  }

  std::string name_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int clientWidth_ = 0, clientHeight_ = 0;
  bool visible_ = false;
  int windowState_ = 0;
  bool topmost_ = false;
  std::vector<Control*> controls_;
  long frontStamp_ = 0;
  long backStamp_ = 0;
};

}  // namespace pav::ui
