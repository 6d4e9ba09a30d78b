// A plain kiosk browser: one full-screen view that loads the next address every N seconds.
// Usage: baseline_kiosk SECONDS URL...
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWebEngineView>
#include <unistd.h>

int main(int argc, char** argv) {
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() < 2) return 2;
  int seconds = args.takeFirst().toInt();
  QWebEngineView view;
  view.setWindowFlag(Qt::FramelessWindowHint);
  view.setGeometry(QGuiApplication::primaryScreen()->geometry());
  view.show();
  int next = 0;
  auto advance = [&] { view.load(QUrl(args[next++ % args.size()])); };
  advance();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, advance);
  timer.start(seconds * 1000);
  return app.exec();
}
