#include "platform/qt/page_pictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/qt/qt_browser.h"
#include "platform/qt/qt_capture.h"
#include "platform/qt/qt_text.h"

namespace pav::platform::qt {

namespace {

constexpr int kTileWidth = 320;
constexpr int kTitleHeight = 40;
constexpr int kGap = 12;
constexpr int kHeadingHeight = 36;
constexpr int kColumns = 4;

// A view of the bitmap's pixels; the bitmap must outlive it.
QImage ImageOf(const Bitmap& b) {
  return QImage(b.pixels.data(), b.width, b.height, static_cast<qsizetype>(b.width) * 3,
                QImage::Format_RGB888);
}

bool IsWhole(const Bitmap& b) {
  return b.bitsPerPixel == 24 && b.width > 0 && b.height > 0 &&
         b.pixels.size() ==
             static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height) * 3;
}

}  // namespace

std::optional<Bitmap> PictureOfControl(BrowserControl& control) {
  auto* ours = dynamic_cast<QtBrowserControl*>(&control);
  if (!ours || !ours->View()) return std::nullopt;
  const QPixmap shot = ours->View()->grab();
  if (shot.isNull()) return std::nullopt;
  return ToBitmap(shot.toImage());
}

bool SavePng(const Bitmap& picture, const std::string& path) {
  return IsWhole(picture) && ImageOf(picture).save(ToQ(path), "PNG");
}

std::optional<Bitmap> LoadPng(const std::string& path) {
  QImage image;
  if (!image.load(ToQ(path), "PNG")) return std::nullopt;
  return ToBitmap(image);
}

bool WriteContactSheet(const std::vector<SheetTile>& tiles, const std::string& heading,
                       const std::string& path) {
  // Every tile takes the height of the tallest picture at the tile width.
  int pictureHeight = kTileWidth * 3 / 4;
  for (const SheetTile& t : tiles)
    if (t.picture && IsWhole(*t.picture))
      pictureHeight = std::max(pictureHeight, kTileWidth * t.picture->height / t.picture->width);
  const int count = std::max<int>(1, static_cast<int>(tiles.size()));
  const int columns = std::min(kColumns, count);
  const int rows = (count + columns - 1) / columns;
  const int tileHeight = pictureHeight + kTitleHeight;
  QImage sheet(kGap + columns * (kTileWidth + kGap),
               kHeadingHeight + kGap + rows * (tileHeight + kGap), QImage::Format_RGB888);
  sheet.fill(QColor(0x30, 0x30, 0x30));
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QFont font = painter.font();
  font.setPixelSize(13);
  QFont bold = font;
  bold.setBold(true);
  painter.setPen(Qt::white);
  painter.setFont(bold);
  painter.drawText(QRect(kGap, 0, sheet.width() - 2 * kGap, kHeadingHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, ToQ(heading));

  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const SheetTile& tile = tiles[i];
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const QRect area(kGap + column * (kTileWidth + kGap),
                     kHeadingHeight + kGap + row * (tileHeight + kGap), kTileWidth, tileHeight);
    const QRect pictureArea(area.topLeft(), QSize(kTileWidth, pictureHeight));
    if (tile.picture && IsWhole(*tile.picture)) {
      const QImage image = ImageOf(*tile.picture);
      const QSize fitted = image.size().scaled(pictureArea.size(), Qt::KeepAspectRatio);
      painter.fillRect(pictureArea, Qt::black);
      painter.drawImage(QRect(pictureArea.topLeft(), fitted), image);
    } else {
      painter.fillRect(pictureArea, QColor(0x80, 0x80, 0x80));
      painter.setPen(Qt::white);
      painter.setFont(font);
      painter.drawText(pictureArea, Qt::AlignCenter, "not loaded");
    }
    const QColor frame = tile.bad       ? QColor(0xe0, 0x30, 0x30)
                         : tile.changed ? QColor(0xf0, 0xa0, 0x20)
                                        : QColor(0x40, 0xb0, 0x40);
    painter.setPen(QPen(frame, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(pictureArea.adjusted(1, 1, -2, -2));

    const QString title = ToQ(tile.title);
    const qsizetype newline = title.indexOf('\n');
    const QRect first(area.left(), pictureArea.bottom() + 2, kTileWidth, kTitleHeight / 2);
    const QRect second = first.translated(0, kTitleHeight / 2 - 2);
    painter.setPen(tile.bad ? frame : Qt::white);
    painter.setFont(bold);
    painter.drawText(
        first, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(title.left(newline), Qt::ElideRight, kTileWidth));
    painter.setPen(QColor(0xd0, 0xd0, 0xd0));
    painter.setFont(font);
    if (newline >= 0)
      painter.drawText(
          second, Qt::AlignVCenter | Qt::AlignLeft,
          painter.fontMetrics().elidedText(title.mid(newline + 1), Qt::ElideMiddle, kTileWidth));
  }
  painter.end();
  return sheet.save(ToQ(path), "PNG");
}

}  // namespace pav::platform::qt
