#include "platform/qt/monitor_windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/qt/qt_text.h"

namespace pav::platform::qt {

MonitorWatch::MonitorWatch() {
  for (QScreen* screen : QGuiApplication::screens()) Watch(screen);
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    Watch(screen);
    Changed();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] { Changed(); });
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { Changed(); });
}

void MonitorWatch::Watch(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this] { Changed(); });
}

void MonitorWatch::Changed() {
  // A monitor plugged in brings several signals; they are answered once, after the last.
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    if (onChanged) onChanged();
  });
}

std::vector<MonitorArea> MonitorWatch::Monitors() const {
  std::vector<MonitorArea> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    monitors.push_back(MonitorArea{
        FromQ(screen->name()), Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
        screen == primary});
  }
  return monitors;
}

MonitorWindow::MonitorWindow(const MonitorArea& monitor) {
  // Not managed: a window manager would place it, and one over a monitor is the show's.
  window_ =
      new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  window_->setWindowTitle("Pavorel " + ToQ(monitor.name));
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, Qt::black);
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
  Cover(monitor.area);
  window_->show();
}

MonitorWindow::~MonitorWindow() {
  delete window_.data();
}

std::int64_t MonitorWindow::WindowId() const {
  return window_ ? static_cast<std::int64_t>(window_->winId()) : 0;
}

void MonitorWindow::Cover(const Rect& area) {
  if (window_)
    window_->setGeometry(area.left, area.top, area.right - area.left, area.bottom - area.top);
}

}  // namespace pav::platform::qt
