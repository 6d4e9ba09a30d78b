#include "platform/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace pav::platform::qt {

QPoint CentredPlace(QSize size, QRect area, QRect screen, QRect owner, int ownerCaption) {
  QPoint p = area.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1);
  auto keepInside = [&] {
    p.setX(std::max(screen.left(), std::min(p.x(), screen.right() + 1 - size.width())));
    p.setY(std::max(screen.top(), std::min(p.y(), screen.bottom() + 1 - size.height())));
  };
  keepInside();
  const QRect caption(owner.left(), owner.top(), owner.width(), ownerCaption);
  if (ownerCaption > 0 && QRect(p, size).intersects(caption)) {
    p.setY(caption.bottom() + 1);
    keepInside();
  }
  return p;
}

void PlaceDialogOver(QWidget& dialog, QWidget* owner, int ownerCaption) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  dialog.adjustSize();
  const QRect ownerRect = owner ? owner->frameGeometry() : QRect();
  dialog.move(CentredPlace(dialog.size(), owner ? ownerRect : area, area, ownerRect, ownerCaption));
}

}  // namespace pav::platform::qt
