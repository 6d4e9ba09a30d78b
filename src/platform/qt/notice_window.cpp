#include "platform/qt/notice_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

namespace pav::platform::qt {

namespace {

constexpr int kShownMs = 4000;

}  // namespace

NoticeWindow::NoticeWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(8);
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kShownMs);
  QObject::connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void NoticeWindow::Show(const QString& text, QWidget* over) {
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  setText(fontMetrics().elidedText(text, Qt::ElideMiddle, area.width() / 2));
  adjustSize();
  move(area.center().x() - width() / 2, area.bottom() - height() - area.height() / 12);
  show();
  raise();
  hideTimer_.start();
}

}  // namespace pav::platform::qt
