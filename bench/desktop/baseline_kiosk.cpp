// A plain kiosk browser: one full-screen view that loads the next address every N seconds.
// Usage: baseline_kiosk [--views N] SECONDS URL...
// With --views, N - 1 further views lie behind the first, each holding the first address
// (to tell what views cost by themselves, apart from the program around them).
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWebEngineView>
#include <vector>

int main(int argc, char** argv) {
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  int views = 1;
  if (args.size() > 1 && args[0] == "--views") {
    args.takeFirst();
    views = args.takeFirst().toInt();
  }
  if (args.size() < 2) return 2;
  int seconds = args.takeFirst().toInt();
  QWidget window;
  window.setWindowFlag(Qt::FramelessWindowHint);
  window.setGeometry(QGuiApplication::primaryScreen()->geometry());
  std::vector<QWebEngineView*> behind;
  for (int i = 1; i < views; ++i) {
    behind.push_back(new QWebEngineView(&window));
    behind.back()->setGeometry(window.rect());
    behind.back()->load(QUrl(args[0]));
  }
  QWebEngineView& view = *new QWebEngineView(&window);
  view.setGeometry(window.rect());
  window.show();
  int next = 0;
  auto advance = [&] { view.load(QUrl(args[next++ % args.size()])); };
  advance();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, advance);
  timer.start(seconds * 1000);
  return app.exec();
}
