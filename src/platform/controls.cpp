#include "platform/controls.h"

#include <algorithm>

namespace pav::ui {

Control::Control(Window& owner, Kind kind, std::string name, int index)
    : owner_(owner),
      kind_(kind),
      name_(std::move(name)),
      index_(index),
      zStamp_(owner.FrontStamp()) {
  owner_.Register(this);
}

Control::~Control() {
  owner_.Unregister(this);
}

void Control::Changed(Prop p) {
  if (onRender) onRender(*this, p);
}

void Control::Move(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(Prop::Geometry);
}

void Control::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed(Prop::Enabled);
}

void Control::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(Prop::Visible);
}

void Control::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  Changed(Prop::Caption);
}

void Control::ZOrder(int position) {
  zStamp_ = position == 0 ? owner_.FrontStamp() : owner_.BackStamp();
  Changed(Prop::ZOrder);
}

void Control::UserMouseMove(int x, int y) {
  if (onMouseMove) onMouseMove(0, 0, x, y);
}

void TextBox::SetText(const std::string& v) {
  if (v == text_) return;
  text_ = v;
  Changed(Prop::Text);
  if (onChange) onChange();
}

void TextBox::SetSelection(int start, int length) {
  selStart_ = start;
  selLength_ = length;
  Changed(Prop::Selection);
}

void TextBox::UserType(const std::string& v) {
  if (!Enabled()) return;
  if (maxLength_ > 0 && static_cast<int>(v.size()) > maxLength_) {
    SetText(v.substr(0, static_cast<size_t>(maxLength_)));
  } else {
    SetText(v);
  }
}

void CheckBox::SetValue(int v) {
  if (v == value_) return;
  value_ = v;
  Changed(Prop::Value);
  if (onClick) onClick();
}

void CheckBox::UserClick() {
  if (!Enabled() || !Visible()) return;
  SetValue(value_ == 1 ? 0 : 1);
}

void OptionButton::SetValue(bool v) {
  if (v == value_) return;
  value_ = v;
  Changed(Prop::Value);
  if (!v) return;
  for (Control* c : Owner().Controls()) {
    if (c == this || c->GetKind() != Kind::OptionButton) continue;
    auto* other = static_cast<OptionButton*>(c);
    if (other->group == group && other->value_) {
      other->value_ = false;
      other->Changed(Prop::Value);
    }
  }
  if (onClick) onClick();
}

void ListBox::AddItem(const std::string& text, int at) {
  if (at < 0 || at > ListCount()) at = ListCount();
  items_.insert(items_.begin() + at, text);
  if (listIndex_ >= at) ++listIndex_;
  Changed(Prop::Items);
}

void ListBox::RemoveItem(int at) {
  if (at < 0 || at >= ListCount()) return;
  items_.erase(items_.begin() + at);
  if (listIndex_ == at) {
    listIndex_ = -1;
    Changed(Prop::ListIndex);
  } else if (listIndex_ > at) {
    --listIndex_;
  }
  Changed(Prop::Items);
}

void ListBox::Clear() {
  items_.clear();
  listIndex_ = -1;
  Changed(Prop::Items);
}

void ListBox::SetListIndex(int v) {
  if (v < -1 || v >= ListCount()) v = -1;
  if (v == listIndex_) return;
  listIndex_ = v;
  Changed(Prop::ListIndex);
  if (onClick) onClick();
}

void ListBox::UserDoubleClick(int line) {
  if (!Enabled()) return;
  SetListIndex(line);
  if (onDblClick) onDblClick();
}

void ScrollBar::SetValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  Changed(Prop::Value);
  if (onChange) onChange();
}

void Image::SetPicture(std::optional<platform::Picture> p) {
  picture_ = std::move(p);
  Changed(Prop::Picture);
}

Window::Window(std::string name) : name_(std::move(name)) {}

Window::~Window() = default;

void Window::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  Changed(Prop::Caption);
}

void Window::Move(int left, int top, int width, int height) {
  bool resized = width != width_ || height != height_;
  if (!resized && left == left_ && top == top_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  clientWidth_ = std::max(0, width - 2 * frameX);
  clientHeight_ = std::max(0, height - frameTop - frameBottom);
  Changed(Prop::Geometry);
  if (resized && onResize) onResize();
}

void Window::SetFrame(int x, int top, int bottom) {
  frameX = x;
  frameTop = top;
  frameBottom = bottom;
  clientWidth_ = std::max(0, width_ - 2 * frameX);
  clientHeight_ = std::max(0, height_ - frameTop - frameBottom);
  Changed(Prop::Geometry);
}

void Window::SetClientSize(int width, int height) {
  Move(left_, top_, width + 2 * frameX, height + frameTop + frameBottom);
}

void Window::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(Prop::Visible);
}

void Window::SetWindowState(int v) {
  if (v == windowState_) return;
  windowState_ = v;
  Changed(Prop::Style);
}

Control* Window::Find(const std::string& name, int index) const {
  for (Control* c : controls_) {
    if (c->Name() == name && c->Index() == index) return c;
  }
  return nullptr;
}

void Window::Unregister(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

bool Window::RequestClose(CloseMode mode) {
  if (!loaded) return true;
  bool cancel = false;
  if (onQueryUnload) onQueryUnload(cancel, mode);
  if (cancel) return false;
  loaded = false;
  SetVisible(false);
  if (onUnload) onUnload();
  return true;
}

void Window::UserKeyDown(int keyCode, int shift, Control* focused) {
  if (keyPreview && onKeyDown) onKeyDown(keyCode, shift);
  if (focused && focused->onKeyDown) focused->onKeyDown(keyCode, shift);
  // Enter presses the default button, unless it was typed on a button, which takes it
  // itself; Escape presses the cancel button wherever the focus is.
  constexpr int kEnter = 13, kEscape = 27;
  if ((keyCode != kEnter && keyCode != kEscape) || shift != 0) return;
  if (keyCode == kEnter && focused && focused->GetKind() == Kind::Button) return;
  for (Control* c : controls_) {
    if (c->GetKind() != Kind::Button) continue;
    auto* button = static_cast<Button*>(c);
    if (keyCode == kEnter ? button->isDefault : button->isCancel) return button->Click();
  }
}

}  // namespace pav::ui
