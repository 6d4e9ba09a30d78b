#include "platform/qt/qt_capture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <cstring>

#include "platform/qt/qt_text.h"

namespace pav::platform::qt {

namespace {

// The pixels of a Bitmap of this backend: rows of packed RGB, top row first.
Bitmap ToBitmap(const QImage& image) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  Bitmap b;
  b.width = rgb.width();
  b.height = rgb.height();
  b.bitsPerPixel = 24;
  auto row = static_cast<size_t>(b.width) * 3;
  b.pixels.resize(row * static_cast<size_t>(b.height));
  for (int y = 0; y < b.height; ++y)
    std::memcpy(b.pixels.data() + row * static_cast<size_t>(y), rgb.constScanLine(y), row);
  return b;
}

std::optional<Picture> ToPicture(QImage image, const std::string& source) {
  if (image.isNull()) return std::nullopt;
  Picture p;
  p.widthPx = image.width();
  p.heightPx = image.height();
  p.handle = std::make_shared<const QImage>(std::move(image));
  p.source = source;
  return p;
}

}  // namespace

std::optional<Rect> QtScreenCapture::DesktopRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  QRect g = screen->geometry();
  return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

std::optional<Bitmap> QtScreenCapture::CaptureScreen(const Rect& rect) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || rect.right <= rect.left || rect.bottom <= rect.top) return std::nullopt;
  QPixmap shot =
      screen->grabWindow(0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (shot.isNull()) return std::nullopt;
  return ToBitmap(shot.toImage());
}

bool QtScreenCapture::SaveBitmapFile(const Bitmap& bitmap, const std::string& path) {
  auto row = static_cast<size_t>(bitmap.width) * 3;
  if (bitmap.bitsPerPixel != 24 || bitmap.pixels.size() != row * static_cast<size_t>(bitmap.height))
    return false;
  QImage image(bitmap.pixels.data(), bitmap.width, bitmap.height, static_cast<qsizetype>(row),
               QImage::Format_RGB888);
  return image.save(ToQ(path), "BMP");
}

std::optional<Bytes> QtScreenCapture::ScreenPng(int maxWidth) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  // The root window holds every monitor's picture.
  const QRect all = screen->virtualGeometry();
  QPixmap shot = screen->grabWindow(0, all.x(), all.y(), all.width(), all.height());
  if (shot.isNull()) return std::nullopt;
  QImage image = shot.toImage();
  if (maxWidth > 0 && image.width() > maxWidth)
    image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return std::nullopt;
  return Bytes(png.begin(), png.end());
}

std::optional<Picture> QtPictures::LoadPictureFile(const std::string& path) {
  QImageReader reader(ToQ(path));
  reader.setDecideFormatFromContent(true);
  return ToPicture(reader.read(), path);
}

std::optional<Picture> QtPictures::LoadPictureData(const Bytes& data, const std::string& name) {
  QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  return ToPicture(reader.read(), name);
}

const QImage* ImageOf(const Picture& picture) {
  // Only pictures decoded here carry a handle; the simulation's carry none.
  return static_cast<const QImage*>(picture.handle.get());
}

}  // namespace pav::platform::qt
