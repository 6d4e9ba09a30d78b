#include "platform/qt/qt_capture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstring>

#include "platform/qt/qt_text.h"

namespace pav::platform::qt {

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

namespace {

// What a picture's handle holds: the image, and its drawing at twice the size if any.
struct Decoded {
  QImage image;
  QImage twice;
};

// A larger drawing counts only when it is exactly twice the picture.
std::optional<Picture> ToPicture(QImage image, const std::string& source, QImage twice = {}) {
  if (image.isNull()) return std::nullopt;
  if (twice.size() != image.size() * 2) twice = QImage();
  Picture p;
  p.widthPx = image.width();
  p.heightPx = image.height();
  p.handle = std::make_shared<const Decoded>(Decoded{std::move(image), std::move(twice)});
  p.source = source;
  return p;
}

QImage Decode(const Bytes& data) {
  QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

QImage Decode(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

// face.png -> face@2x.png; empty when the name has no extension.
QString TwicePath(const QString& path) {
  const QFileInfo info(path);
  if (info.suffix().isEmpty()) return QString();
  return info.dir().filePath(info.completeBaseName() + "@2x." + info.suffix());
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
  QImage image = Decode(ToQ(path));
  if (image.isNull()) return std::nullopt;
  const QString twice = TwicePath(ToQ(path));
  return ToPicture(std::move(image), path,
                   !twice.isEmpty() && QFileInfo::exists(twice) ? Decode(twice) : QImage());
}

std::optional<Picture> QtPictures::LoadPictureData(const Bytes& data, const std::string& name) {
  return ToPicture(Decode(data), name);
}

std::optional<Picture> QtPictures::LoadScalablePicture(const Bytes& data, const Bytes& twice,
                                                       const std::string& name) {
  return ToPicture(Decode(data), name, Decode(twice));
}

const QImage* ImageOf(const Picture& picture) {
  // Only pictures decoded here carry a handle; the simulation's carry none.
  const auto* decoded = static_cast<const Decoded*>(picture.handle.get());
  return decoded ? &decoded->image : nullptr;
}

const QImage* TwiceImageOf(const Picture& picture) {
  const auto* decoded = static_cast<const Decoded*>(picture.handle.get());
  return decoded && !decoded->twice.isNull() ? &decoded->twice : nullptr;
}

QPixmap PixmapFor(const Picture& picture, const QWidget& widget) {
  if (const QImage* twice = TwiceImageOf(picture); twice && widget.devicePixelRatioF() >= 1.5) {
    QPixmap pixmap = QPixmap::fromImage(*twice);
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
  }
  const QImage* image = ImageOf(picture);
  return image ? QPixmap::fromImage(*image) : QPixmap();
}

}  // namespace pav::platform::qt
