#pragma once
// Text and unit conversions between the models (UTF-8, twips) and Qt (QString, pixels).

#include <QString>
#include <cmath>
#include <string>

namespace pav::platform::qt {

inline QString ToQ(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQ(const QString& text) {
  return text.toUtf8().toStdString();
}

// Twips to pixels and back with the screen's whole-number factors, and inside a window that
// grew to fit its text (zoom above 1) with that window's own factor on top.
struct Scale {
  int twipsPerPixelX = 15;
  int twipsPerPixelY = 15;
  double zoom = 1.0;
  int X(int twips) const { return Zoomed(twips) / twipsPerPixelX; }
  int Y(int twips) const { return Zoomed(twips) / twipsPerPixelY; }
  int TwipsX(int px) const { return Unzoomed(px * twipsPerPixelX); }
  int TwipsY(int px) const { return Unzoomed(px * twipsPerPixelY); }

 private:
  int Zoomed(int twips) const {
    return zoom == 1.0 ? twips : static_cast<int>(std::lround(twips * zoom));
  }
  int Unzoomed(int twips) const {
    return zoom == 1.0 ? twips : static_cast<int>(std::lround(twips / zoom));
  }
};

}  // namespace pav::platform::qt
