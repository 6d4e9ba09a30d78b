#pragma once
// One binder per control kind: it creates the widget for a ui::Control, converts twips to
// pixels, forwards user input into the model and reflects model changes back. A change
// that the binder itself applies is never sent back into the model (the echo guard).

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/controls.h"
#include "platform/qt/qt_text.h"

class QMenuBar;

namespace pav::platform::qt {

class ControlBinder {
 public:
  ControlBinder(ui::Control& control, const Scale& scale) : control_(control), scale_(scale) {}
  virtual ~ControlBinder();
  ControlBinder(const ControlBinder&) = delete;
  ControlBinder& operator=(const ControlBinder&) = delete;

  ui::Control& Model() const { return control_; }
  virtual QWidget* Widget() const = 0;
  // Applies the model's property to the widget.
  void Render(ui::Prop prop);
  // Applies every property (after creation).
  void RenderAll();
  void WireCommonInput();  // mouse moves and focus changes into the model
  // Called after the model gave the control a new caption.
  std::function<void()> onCaptionChanged;

 protected:
  virtual void RenderKind(ui::Prop prop) = 0;
  // Runs a model update that came from the widget; nothing while the binder itself is
  // writing to the widget.
  template <typename F>
  void FromUser(F&& update) {
    if (rendering_) return;
    update();
  }
  const Scale& GetScale() const { return scale_; }

 private:
  ui::Control& control_;
  const Scale& scale_;
  bool rendering_ = false;
};

// Creates the binder (and widget) for a control. Menu items go into the window's menu bar.
std::unique_ptr<ControlBinder> BindControl(ui::Control& control, QWidget* parent, QMenuBar* menuBar,
                                           const Scale& scale);

}  // namespace pav::platform::qt
