#pragma once
// Window models as top-level widgets: each attached ui::Window becomes a WindowWidget whose
// controls are rendered by their binders. Keys pass through an application-wide filter to
// the window's key handlers (keyPreview first) before the widget with the focus sees them.

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/control_binders.h"
#include "platform/qt/notice_window.h"
#include "platform/qt/qt_text.h"

class QMenuBar;

namespace pav::platform::qt {

class QtWindowSystem;

class WindowWidget : public QWidget {
  Q_OBJECT
 public:
  WindowWidget(ui::Window& model, QtWindowSystem& system);
  ~WindowWidget() override;

  ui::Window& Model() const { return model_; }
  QWidget* Client() const { return client_; }
  // The control whose widget is w or holds it; null when none.
  ui::Control* ControlAt(const QWidget* w) const;
  void RenderWindow(ui::Prop prop);
  void ApplyFlags();
  bool Frameless() const;
  double Zoom() const { return scale_.zoom; }
  // The height of the caption the program draws on this window, in pixels; 0 for none.
  int CaptionHeight() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void BindControls();
  // A dialog laid out for a narrower type than the desktop's grows, all its controls in
  // proportion, until every control's text fits (up to twice its designed size).
  void GrowToFit();
  void SyncModelGeometry();
  QSize PixelSize() const;
  int MenuHeight() const;

  ui::Window& model_;
  QtWindowSystem& system_;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  // The scale of the client area: the system's, with the zoom of a dialog that grew.
  Scale scale_;
  std::vector<std::unique_ptr<ControlBinder>> binders_;
  bool rendering_ = false;
  bool growPending_ = false;
};

class QtWindowSystem : public QObject, public WindowSystem {
 public:
  QtWindowSystem();
  ~QtWindowSystem() override;

  SystemMetrics Metrics() override;
  Point TipTextSize(const std::string& text) override;
  void Attach(ui::Window& window) override;
  void Detach(ui::Window& window) override;
  // Destroys every window still attached: at the end of the process, before the models
  // they render go (a signal can end the program with a dialog still open).
  void DetachAll();
  void BringToFront(ui::Window& window) override;
  void SetTopmost(ui::Window& window, bool topmost, bool activate) override;
  void Activate(ui::Window& window) override;
  ui::Window* ActiveWindow() override;
  bool SetFocus(ui::Control& control) override;
  bool RemoveFrame(ui::Window& window) override;
  bool RaiseOtherInstance(const std::string& caption) override;
  std::optional<Point> ClientSizeOf(std::int64_t foreignWindow) override;
  void EmbedInto(ui::Window& window, std::int64_t foreignWindow) override;
  std::int64_t RootWindow() override;
  void RunModal(ui::Window& window) override;
  void ShowNotice(const std::string& text) override;

  const Scale& GetScale() const { return scale_; }
  WindowWidget* WidgetOf(const ui::Window& window) const;
  // Whether any window of the program is on show (or merely minimised).
  bool HasVisibleWindow() const;
  // Raises this program's own window with the caption; false when it has none on show.
  bool RaiseOwnWindow(const std::string& caption);
  // Asks other copies to raise their window (set by the single-instance service).
  std::function<bool(const std::string& caption)> raiseOtherInstance;

  // Called by the widgets.
  // Before a window is shown: the window it belongs to (its transient parent, which a
  // window manager keeps it above), its modality and, at its first showing, its place.
  void PrepareToShow(WindowWidget& window);
  void Shown(WindowWidget& window);
  void Hidden(ui::Window& window);
  void KeepTopmostRaised();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ActivateOnClick(QObject* receiver);
  // The presentation window: the first window of the program shown in the task bar.
  QWidget* MainWidget() const;
  // The window that window belongs to; null for the presentation window itself.
  QWidget* OwnerOf(const WindowWidget& window) const;
  bool DispatchKey(QObject* receiver, QEvent* event);
  // The key press last handed to a window, so that its propagation to the parents of the
  // receiver is not handed over again.
  const QEvent* lastKeyEvent_ = nullptr;
  QPointer<QWidget> lastKeyReceiver_;

  Scale scale_;
  std::map<const ui::Window*, std::unique_ptr<WindowWidget>> windows_;
  std::unique_ptr<NoticeWindow> notice_;
  std::vector<std::pair<const ui::Window*, QEventLoop*>> modalLoops_;
};

}  // namespace pav::platform::qt
