// A window of another process for the preview to be embedded in, as a screen-saver
// settings panel's miniature monitor: a plain magenta window of 320 x 240 pixels whose X
// window id is written on the first line of standard output.
#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget host;
  host.setWindowTitle("preview host");
  host.setAutoFillBackground(true);
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, Qt::magenta);
  host.setPalette(palette);
  host.setGeometry(0, 0, 320, 240);
  host.show();
  std::printf("%llu\n", static_cast<unsigned long long>(host.winId()));
  std::fflush(stdout);
  return app.exec();
}
