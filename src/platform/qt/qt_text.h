#pragma once
// Text and unit conversions between the models (UTF-8, twips) and Qt (QString, pixels).

#include <QString>
#include <string>

namespace pav::platform::qt {

inline QString ToQ(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQ(const QString& text) {
  return text.toUtf8().toStdString();
}

// Twips to pixels and back with the screen's whole-number factors.
struct Scale {
  int twipsPerPixelX = 15;
  int twipsPerPixelY = 15;
  int X(int twips) const { return twips / twipsPerPixelX; }
  int Y(int twips) const { return twips / twipsPerPixelY; }
  int TwipsX(int px) const { return px * twipsPerPixelX; }
  int TwipsY(int px) const { return px * twipsPerPixelY; }
};

}  // namespace pav::platform::qt
