// The desktop program.
#include <QApplication>

#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  pav::platform::qt::QtPlatform backend;
  return 0;
}
