#include "platform/qt/tool_window_chrome.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "platform/qt/window_look.h"

namespace pav::platform::qt {

namespace {

bool IsToolBorder(const ui::Window& m) {
  return m.borderStyle == ui::BorderStyle::FixedToolWindow ||
         m.borderStyle == ui::BorderStyle::SizableToolWindow;
}

// The small caption: the window's title on the active-caption colour; dragging it moves
// the window.
class CaptionStrip : public QLabel {
 public:
  CaptionStrip(QWidget& window, int height) : QLabel(&window), window_(window) {
    setFixedHeight(height);
    setAutoFillBackground(true);
    // The desktop's colours for a selection: the active caption of most current themes.
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(8, height - 4));
    setFont(f);
    setContentsMargins(3, 0, 0, 0);
    setText(window.windowTitle());
    QObject::connect(&window, &QWidget::windowTitleChanged, this, &QLabel::setText);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    grab_ = e->globalPosition().toPoint() - window_.frameGeometry().topLeft();
    dragging_ = e->button() == Qt::LeftButton;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (dragging_) window_.move(e->globalPosition().toPoint() - grab_);
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

 private:
  QWidget& window_;
  QPoint grab_;
  bool dragging_ = false;
};

// Paints the raised border and, for a sizable bar, lets its edges be dragged.
class FramePainter : public QObject {
 public:
  FramePainter(QWidget& window, int side, bool sizable, bool thin)
      : QObject(&window), window_(window), side_(side), sizable_(sizable), thin_(thin) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Paint:
        Paint();
        break;
      case QEvent::MouseButtonPress:
        return StartResize(static_cast<QMouseEvent*>(e));
      case QEvent::MouseMove:
        return Resize(static_cast<QMouseEvent*>(e));
      case QEvent::MouseButtonRelease:
        edges_ = {};
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Paint() {
    QPainter p(&window_);
    const QRect r = window_.rect().adjusted(0, 0, -1, -1);
    const QPalette& pal = window_.palette();
    if (thin_) {
      p.setPen(pal.color(QPalette::WindowText));
      p.drawRect(r);
      return;
    }
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }

  Qt::Edges EdgesAt(QPoint pos) const {
    Qt::Edges edges;
    if (pos.x() < side_) edges |= Qt::LeftEdge;
    if (pos.x() >= window_.width() - side_) edges |= Qt::RightEdge;
    if (pos.y() >= window_.height() - side_) edges |= Qt::BottomEdge;
    return edges;
  }

  bool StartResize(QMouseEvent* e) {
    if (!sizable_ || e->button() != Qt::LeftButton) return false;
    edges_ = EdgesAt(e->position().toPoint());
    start_ = window_.geometry();
    grab_ = e->globalPosition().toPoint();
    return edges_ != Qt::Edges{};
  }

  bool Resize(QMouseEvent* e) {
    if (!sizable_) return false;
    if (edges_ == Qt::Edges{}) {
      const Qt::Edges hover = EdgesAt(e->position().toPoint());
      if (hover & (Qt::LeftEdge | Qt::RightEdge)) {
        window_.setCursor(hover & Qt::BottomEdge ? Qt::SizeFDiagCursor : Qt::SizeHorCursor);
      } else if (hover & Qt::BottomEdge) {
        window_.setCursor(Qt::SizeVerCursor);
      } else {
        window_.unsetCursor();
      }
      return false;
    }
    const QPoint d = e->globalPosition().toPoint() - grab_;
    QRect g = start_;
    if (edges_ & Qt::LeftEdge)
      g.setLeft(std::min(start_.left() + d.x(), start_.right() - 2 * side_));
    if (edges_ & Qt::RightEdge)
      g.setRight(std::max(start_.right() + d.x(), start_.left() + 2 * side_));
    if (edges_ & Qt::BottomEdge)
      g.setBottom(std::max(start_.bottom() + d.y(), start_.top() + 2 * side_));
    window_.setGeometry(g);
    return true;
  }

  QWidget& window_;
  int side_;
  bool sizable_;
  bool thin_;
  Qt::Edges edges_;
  QRect start_;
  QPoint grab_;
};

}  // namespace

bool DrawsOwnFrame(const ui::Window& model) {
  return IsToolBorder(model) || model.showWithoutActivating;
}

void InstallOwnFrame(QWidget& window, QVBoxLayout& layout, const ui::Window& model,
                     const Scale& scale) {
  if (model.showWithoutActivating) {
    // The help tip: tooltip colours and font, a one-pixel border, the label inside it.
    window.setAutoFillBackground(true);
    window.setPalette(QToolTip::palette());
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    window.setPalette(pal);
    window.setFont(QToolTip::font());
    layout.setContentsMargins(1, 1, 1, 1);
    new FramePainter(window, 1, false, true);
    return;
  }
  if (!IsToolBorder(model)) return;
  const int side = scale.X(model.frameX);
  const int bottom = scale.Y(model.frameBottom);
  const int caption = std::max(0, scale.Y(model.frameTop) - bottom);
  layout.setContentsMargins(side, bottom, side, bottom);
  auto* strip = new CaptionStrip(window, caption);
  layout.insertWidget(0, strip);
  if (model.controlBox) AddCloseBox(*strip, window);
  window.setAutoFillBackground(true);
  // The desktop's palette, light or dark, with disabled text halfway between the text and
  // the background: some themes' disabled grey all but vanishes on a window.
  QPalette pal = window.palette();
  const QColor text = pal.color(QPalette::Active, QPalette::WindowText);
  const QColor back = pal.color(QPalette::Active, QPalette::Window);
  const QColor disabled((text.red() + back.red()) / 2, (text.green() + back.green()) / 2,
                        (text.blue() + back.blue()) / 2);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, disabled);
  window.setPalette(pal);
  new FramePainter(window, side, model.borderStyle == ui::BorderStyle::SizableToolWindow, false);
}

}  // namespace pav::platform::qt
