#include "platform/qt/qt_window_system.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/qt/foreign_window.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/tool_window_chrome.h"
#include "platform/qt/window_look.h"
#include "platform/qt/window_placement.h"
#include "platform/qt/x11_window_hints.h"

namespace pav::platform::qt {

namespace {

bool HasMenus(const ui::Window& w) {
  return std::any_of(w.Controls().begin(), w.Controls().end(),
                     [](const ui::Control* c) { return c->GetKind() == ui::Kind::MenuItem; });
}

int Depth(const ui::Control* c) {
  int d = 0;
  for (const ui::Control* p = c->Container(); p; p = p->Container()) ++d;
  return d;
}

bool IsToolWindow(const ui::Window& w) {
  return w.borderStyle == ui::BorderStyle::FixedToolWindow ||
         w.borderStyle == ui::BorderStyle::SizableToolWindow || !w.showInTaskbar;
}

Qt::WindowFlags FlagsFor(const ui::Window& w) {
  if (w.showWithoutActivating)
    return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  // Every window stays managed: a window manager keeps a window above the one it belongs
  // to (its transient parent), which stay-on-top alone does not do over a full-screen one.
  Qt::WindowFlags f = w.dialog ? Qt::Dialog : IsToolWindow(w) ? Qt::Tool : Qt::Window;
  if (w.borderStyle == ui::BorderStyle::None || DrawsOwnFrame(w)) f |= Qt::FramelessWindowHint;
  if (w.Topmost()) f |= Qt::WindowStaysOnTopHint;
  if (w.borderStyle != ui::BorderStyle::None && !DrawsOwnFrame(w)) {
    f |= Qt::WindowTitleHint;
    if (w.controlBox) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (w.minButton) f |= Qt::WindowMinimizeButtonHint;
    if (w.maxButton) f |= Qt::WindowMaximizeButtonHint;
  }
  return f;
}

QRect ScreenRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// ---- WindowWidget -----------------------------------------------------------------------

WindowWidget::WindowWidget(ui::Window& model, QtWindowSystem& system)
    : model_(model), system_(system), scale_(system.GetScale()) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (HasMenus(model)) {
    menuBar_ = new QMenuBar(this);
    layout->addWidget(menuBar_);
  }
  client_ = new QWidget(this);
  client_->setMouseTracking(true);
  layout->addWidget(client_, 1);
  GiveToolWindowFrame(model, system.Metrics());
  InstallOwnFrame(*this, *layout, model, system.GetScale());
  if (model.showWithoutActivating) setAttribute(Qt::WA_ShowWithoutActivating);
  if (model.backColor != ui::Window::kDesktopColour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(model.backColor)));
    setPalette(pal);
    setAutoFillBackground(true);
  }
  ApplyFlags();
  BindControls();
  GrowToFit();
  for (ui::Prop p : {ui::Prop::Caption, ui::Prop::Geometry, ui::Prop::Style}) RenderWindow(p);
  model.onRender = [this](ui::Window&, ui::Prop p) { RenderWindow(p); };
  RenderWindow(ui::Prop::Visible);
}

WindowWidget::~WindowWidget() {
  model_.onRender = nullptr;
  binders_.clear();
}

void WindowWidget::BindControls() {
  std::vector<ui::Control*> controls = model_.Controls();
  // Containers before what they contain.
  std::stable_sort(controls.begin(), controls.end(),
                   [](const ui::Control* a, const ui::Control* b) { return Depth(a) < Depth(b); });
  std::map<const ui::Control*, QWidget*> widgets;
  for (ui::Control* c : controls) {
    QWidget* parent = client_;
    if (c->Container() && widgets.count(c->Container())) parent = widgets[c->Container()];
    auto binder = BindControl(*c, parent, menuBar_, scale_);
    if (binder->Widget()) widgets[c] = binder->Widget();
    if (model_.dialog) {
      binder->onCaptionChanged = [this] {
        if (growPending_) return;
        growPending_ = true;
        QTimer::singleShot(0, this, [this] { GrowToFit(); });
      };
    }
    binders_.push_back(std::move(binder));
  }
  FinishWindowLook(model_.Controls(), widgets);
}

void WindowWidget::GrowToFit() {
  growPending_ = false;
  if (!model_.dialog) return;
  constexpr double kStep = 0.05, kLargest = 2.0;
  auto allFit = [this] {
    return std::all_of(binders_.begin(), binders_.end(),
                       [](const auto& b) { return TextFits(b->Model(), b->Widget()); });
  };
  const double before = scale_.zoom;
  for (bool fits = allFit(); !fits && scale_.zoom < kLargest; fits = allFit()) {
    scale_.zoom = std::min(kLargest, scale_.zoom + kStep);
    for (const auto& b : binders_) b->Render(ui::Prop::Geometry);
  }
  // What fits no longer gets smaller type; what still does not gets it again.
  for (const auto& b : binders_) FitCaption(b->Model(), b->Widget());
  if (scale_.zoom == before) return;
  const QRect old = frameGeometry();
  RenderWindow(ui::Prop::Geometry);
  if (isVisible()) move(old.center() - QPoint(width() / 2, height() / 2));  // stays centred
}

QSize WindowWidget::PixelSize() const {
  const Scale& s = system_.GetScale();
  if (scale_.zoom == 1.0) return {s.X(model_.Width()), s.Y(model_.Height()) + MenuHeight()};
  // The frame as it is, the client area grown.
  const int frameX = model_.Width() - model_.ClientWidth();
  const int frameY = model_.Height() - model_.ClientHeight();
  return {s.X(frameX) + scale_.X(model_.ClientWidth()),
          s.Y(frameY) + scale_.Y(model_.ClientHeight()) + MenuHeight()};
}

ui::Control* WindowWidget::ControlAt(const QWidget* w) const {
  for (; w && w != this; w = w->parentWidget()) {
    for (const auto& b : binders_) {
      if (b->Widget() == w) return &b->Model();
    }
  }
  return nullptr;
}

bool WindowWidget::Frameless() const {
  return windowFlags().testFlag(Qt::FramelessWindowHint);
}

int WindowWidget::CaptionHeight() const {
  if (!DrawsOwnFrame(model_) || model_.showWithoutActivating) return 0;
  return system_.GetScale().Y(model_.frameTop);
}

int WindowWidget::MenuHeight() const {
  return menuBar_ ? menuBar_->sizeHint().height() : 0;
}

void WindowWidget::ApplyFlags() {
  Qt::WindowFlags f = FlagsFor(model_);
  if (f == windowFlags()) return;
  if (QWindow* handle = windowHandle(); handle && isVisible()) {
    // Told to the window system as they are, without mapping the window again: that would
    // show an empty frame, and lose the window manager's record of what belongs to it.
    overrideWindowFlags(f);
    handle->setFlags(f);
    return;
  }
  setWindowFlags(f);
}

void WindowWidget::RenderWindow(ui::Prop prop) {
  rendering_ = true;
  const Scale& s = system_.GetScale();
  switch (prop) {
    case ui::Prop::Caption:
      setWindowTitle(ToQ(model_.Caption()));
      break;
    case ui::Prop::Geometry:
      if (model_.WindowState() == 0) {
        const QSize size = PixelSize();
        setGeometry(s.X(model_.Left()), s.Y(model_.Top()), std::max(1, size.width()),
                    std::max(1, size.height()));
      }
      break;
    case ui::Prop::Visible:
      if (model_.Visible()) {
        system_.PrepareToShow(*this);
        show();
        system_.Shown(*this);
        if (!model_.Topmost()) system_.KeepTopmostRaised();
      } else {
        // Without a window manager nothing hands the keyboard back to the window this one
        // belongs to.
        QWindow* owner = windowHandle() ? windowHandle()->transientParent() : nullptr;
        const bool hadFocus = isActiveWindow();
        hide();
        if (hadFocus && owner && owner->isVisible()) owner->requestActivate();
        system_.Hidden(model_);
      }
      break;
    case ui::Prop::Style:
      ApplyFlags();
      if (model_.WindowState() == 2) {
        // Without a window manager nothing maximises a window: it is given the screen.
        setWindowState(Qt::WindowMaximized);
        if (Frameless()) setGeometry(ScreenRect());
        SyncModelGeometry();
      } else if (model_.WindowState() == 1) {
        setWindowState(Qt::WindowMinimized);
      } else {
        setWindowState(Qt::WindowNoState);
      }
      break;
    default:
      break;
  }
  rendering_ = false;
}

void WindowWidget::SyncModelGeometry() {
  const Scale& s = system_.GetScale();
  QRect g = geometry();
  const QSize size = PixelSize();
  if (s.X(model_.Left()) == g.x() && s.Y(model_.Top()) == g.y() && size == g.size()) return;
  // A dialog that grew keeps its designed size in the model: only its place is the screen's.
  const bool grown = scale_.zoom != 1.0;
  const int width = grown ? model_.Width() : s.TwipsX(g.width());
  const int height = grown ? model_.Height() : s.TwipsY(g.height() - MenuHeight());
  bool was = rendering_;
  rendering_ = true;
  model_.Move(s.TwipsX(g.x()), s.TwipsY(g.y()), width, height);
  rendering_ = was;
}

void WindowWidget::closeEvent(QCloseEvent* e) {
  // A close by the user or the window manager asks the model, which may refuse.
  if (!model_.loaded || model_.RequestClose(ui::CloseMode::User)) {
    e->accept();
  } else {
    e->ignore();
  }
}

void WindowWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!rendering_) SyncModelGeometry();
}

void WindowWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (!rendering_) SyncModelGeometry();
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e) {
  // A control that ignores a move passes it up here; it was the control's, not the form's.
  if (ControlAt(childAt(e->position().toPoint()))) return QWidget::mouseMoveEvent(e);
  QPoint p = client_->mapFrom(this, e->position().toPoint());
  model_.UserMouseMove(scale_.TwipsX(p.x()), scale_.TwipsY(p.y()));
  QWidget::mouseMoveEvent(e);
}

void WindowWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && model_.onActivate)
    model_.onActivate();
}

void WindowWidget::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (model_.Topmost()) raise();
}

// ---- QtWindowSystem ---------------------------------------------------------------------

QtWindowSystem::QtWindowSystem() {
  QScreen* screen = QGuiApplication::primaryScreen();
  double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
  double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
  scale_.twipsPerPixelX = std::max(1, static_cast<int>(std::lround(1440.0 / dpiX)));
  scale_.twipsPerPixelY = std::max(1, static_cast<int>(std::lround(1440.0 / dpiY)));
  qApp->installEventFilter(this);
  UseDesktopStyle();
}

QtWindowSystem::~QtWindowSystem() {
  if (qApp) qApp->removeEventFilter(this);
  windows_.clear();
}

SystemMetrics QtWindowSystem::Metrics() {
  SystemMetrics m;
  QRect r = ScreenRect();
  m.screenWidth = r.width();
  m.screenHeight = r.height();
  m.twipsPerPixelX = scale_.twipsPerPixelX;
  m.twipsPerPixelY = scale_.twipsPerPixelY;
  return m;
}

Point QtWindowSystem::TipTextSize(const std::string& text) {
  const QFontMetrics metrics(QToolTip::font());
  return Point{metrics.horizontalAdvance(ToQ(text)), metrics.height()};
}

void QtWindowSystem::Attach(ui::Window& window) {
  if (windows_.count(&window)) return;
  windows_[&window] = std::make_unique<WindowWidget>(window, *this);
}

void QtWindowSystem::Detach(ui::Window& window) {
  auto it = windows_.find(&window);
  if (it == windows_.end()) return;
  Hidden(window);
  windows_.erase(it);
}

void QtWindowSystem::DetachAll() {
  while (!windows_.empty()) Detach(const_cast<ui::Window&>(*windows_.begin()->first));
}

WindowWidget* QtWindowSystem::WidgetOf(const ui::Window& window) const {
  auto it = windows_.find(&window);
  return it == windows_.end() ? nullptr : it->second.get();
}

bool QtWindowSystem::HasVisibleWindow() const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [](const auto& w) { return w.first->Visible(); });
}

void QtWindowSystem::BringToFront(ui::Window& window) {
  if (WindowWidget* w = WidgetOf(window)) {
    w->raise();
    if (!window.Topmost()) KeepTopmostRaised();
  }
}

void QtWindowSystem::SetTopmost(ui::Window& window, bool topmost, bool activate) {
  window.SetTopmostFlag(topmost);
  WindowWidget* w = WidgetOf(window);
  if (!w) return;
  w->ApplyFlags();
  w->raise();
  if (activate) w->activateWindow();
  if (!topmost) KeepTopmostRaised();
}

void QtWindowSystem::Activate(ui::Window& window) {
  if (WindowWidget* w = WidgetOf(window)) {
    w->raise();
    w->activateWindow();
    if (!window.Topmost()) KeepTopmostRaised();
  }
}

void QtWindowSystem::KeepTopmostRaised() {
  for (const auto& [model, widget] : windows_) {
    if (model->Topmost() && widget->isVisible()) widget->raise();
  }
}

ui::Window* QtWindowSystem::ActiveWindow() {
  QWidget* active = QApplication::activeWindow();
  for (const auto& [model, widget] : windows_) {
    if (widget.get() == active) return const_cast<ui::Window*>(model);
  }
  return nullptr;
}

bool QtWindowSystem::SetFocus(ui::Control& control) {
  WindowWidget* w = WidgetOf(control.Owner());
  if (!w) return false;
  for (QWidget* child : w->findChildren<QWidget*>()) {
    if (w->ControlAt(child) == &control && w->ControlAt(child->parentWidget()) != &control) {
      if (!child->isVisible() || !child->isEnabled()) return false;
      child->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return false;
}

bool QtWindowSystem::RemoveFrame(ui::Window& window) {
  if (window.borderStyle == ui::BorderStyle::None) return false;
  window.borderStyle = ui::BorderStyle::None;
  window.controlBox = window.minButton = window.maxButton = false;
  if (WindowWidget* w = WidgetOf(window)) w->ApplyFlags();
  return true;
}

bool QtWindowSystem::RaiseOwnWindow(const std::string& caption) {
  for (const auto& [model, widget] : windows_) {
    if (model->Caption() == caption && model->loaded && widget->isVisible()) {
      widget->raise();
      widget->activateWindow();
      KeepTopmostRaised();
      return true;
    }
  }
  return false;
}

bool QtWindowSystem::RaiseOtherInstance(const std::string& caption) {
  return raiseOtherInstance && raiseOtherInstance(caption);
}

std::optional<Point> QtWindowSystem::ClientSizeOf(std::int64_t foreignWindow) {
  return ForeignWindowSize(foreignWindow);
}

void QtWindowSystem::EmbedInto(ui::Window& window, std::int64_t foreignWindow) {
  WindowWidget* w = WidgetOf(window);
  QWindow* parent = QWindow::fromWinId(static_cast<WId>(foreignWindow));
  if (!w || !parent) return;
  w->winId();  // creates the native window
  w->windowHandle()->setParent(parent);
}

std::int64_t QtWindowSystem::RootWindow() {
  return RootWindowId();
}

void QtWindowSystem::RunModal(ui::Window& window) {
  WindowWidget* w = WidgetOf(window);
  if (!w) return;
  w->setWindowModality(Qt::ApplicationModal);
  if (!window.Visible()) window.SetVisible(true);
  QEventLoop loop;
  modalLoops_.emplace_back(&window, &loop);
  if (window.Visible() && WidgetOf(window)) loop.exec();
  modalLoops_.erase(std::remove_if(modalLoops_.begin(), modalLoops_.end(),
                                   [&](const auto& e) { return e.second == &loop; }),
                    modalLoops_.end());
  if (WindowWidget* still = WidgetOf(window)) still->setWindowModality(Qt::NonModal);
}

QWidget* QtWindowSystem::MainWidget() const {
  for (const auto& [model, widget] : windows_) {
    if (model->showInTaskbar && !model->dialog && !model->showWithoutActivating)
      return widget.get();
  }
  return nullptr;
}

QWidget* QtWindowSystem::OwnerOf(const WindowWidget& window) const {
  QWidget* main = MainWidget();
  if (&window == main) return nullptr;
  // A dialog belongs to the dialog it was opened from, when one has the focus.
  if (window.Model().dialog) {
    auto* active = dynamic_cast<WindowWidget*>(QApplication::activeWindow());
    if (active && active != &window && active->Model().dialog && active->isVisible()) return active;
  }
  return main && main->isVisible() ? main : nullptr;
}

void QtWindowSystem::PrepareToShow(WindowWidget& window) {
  const ui::Window& model = window.Model();
  QWidget* owner = OwnerOf(window);
  if (owner || !window.isVisible()) SetOwnerWindow(window, owner);
  // The window maps with its colour already there, never with whatever the screen held.
  if (model.backColor != ui::Window::kDesktopColour)
    SetServerBackground(window, QColor::fromRgb(static_cast<QRgb>(model.backColor)));
  if (model.modal) window.setWindowModality(Qt::ApplicationModal);
  if (window.isVisible() || model.startPosition == ui::StartPosition::Manual) return;
  QWidget* main = MainWidget();
  QScreen* screen = main && main->isVisible() ? main->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : ScreenRect();
  const QSize size = window.frameGeometry().size();
  QRect ownerRect;
  int ownerCaption = 0;
  if (auto* ownerWindow = dynamic_cast<WindowWidget*>(owner);
      ownerWindow && model.startPosition == ui::StartPosition::CenterOwner) {
    ownerRect = ownerWindow->frameGeometry();
    ownerCaption = ownerWindow->CaptionHeight();
  }
  window.move(
      CentredPlace(size, ownerRect.isValid() ? ownerRect : area, area, ownerRect, ownerCaption));
}

void QtWindowSystem::Shown(WindowWidget& window) {
  // The windows shown before the presentation window belong to it once it is on show.
  QWidget* main = MainWidget();
  if (&window != main) return;
  for (const auto& [model, widget] : windows_) {
    if (widget.get() == main || model->showWithoutActivating || !widget->isVisible()) continue;
    QWindow* handle = widget->windowHandle();
    if (handle && !handle->transientParent()) SetOwnerWindow(*widget, main);
  }
}

void QtWindowSystem::ShowNotice(const std::string& text) {
  if (!notice_) notice_ = std::make_unique<NoticeWindow>();
  notice_->Show(ToQ(text), MainWidget());
}

void QtWindowSystem::Hidden(ui::Window& window) {
  for (const auto& [model, loop] : modalLoops_) {
    if (model == &window) loop->quit();
  }
}

bool QtWindowSystem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) DispatchKey(watched, event);
  if (event->type() == QEvent::MouseButtonPress) ActivateOnClick(watched);
  return false;  // the key goes on to the widget with the focus
}

void QtWindowSystem::ActivateOnClick(QObject* receiver) {
  // Without a window manager nothing gives the focus to a clicked window: the click does,
  // so that a tool bar's address box can be typed into. With one this asks for what the
  // manager does anyway.
  auto* widget = qobject_cast<QWidget*>(receiver);
  QWidget* window = widget ? widget->window() : nullptr;
  if (!dynamic_cast<WindowWidget*>(window) || window->isActiveWindow()) return;
  if (window->testAttribute(Qt::WA_ShowWithoutActivating)) return;
  if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window) return;
  window->activateWindow();
}

bool QtWindowSystem::DispatchKey(QObject* receiver, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget || !event->spontaneous()) return false;
  // A key event is offered again at each step of its propagation to the parents; only its
  // first receiver counts: the widget with the focus, or, when no widget has it (a web view
  // showing a local page takes keys in an inner widget of its own), whichever widget the
  // key reached first.
  auto* key = static_cast<QKeyEvent*>(event);
  QWidget* focus = QApplication::focusWidget();
  if (focus && widget != focus) return false;
  bool propagating = event == lastKeyEvent_ && lastKeyReceiver_ && widget != lastKeyReceiver_ &&
                     widget->isAncestorOf(lastKeyReceiver_);
  if (propagating) return false;
  auto* window = dynamic_cast<WindowWidget*>(widget->window());
  if (!window) return false;
  lastKeyEvent_ = event;
  lastKeyReceiver_ = widget;
  int vk = VirtualKeyOf(key->key());
  if (vk == 0) return false;
  window->Model().UserKeyDown(vk, ShiftStateOf(key->modifiers()), window->ControlAt(focus));
  return true;
}

}  // namespace pav::platform::qt
