// The floor of processor time at rest for a program woken by a 200 ms timer, as the main
// timer wakes the program: the toolkit's application on the display and an empty timer,
// no window (it would lie over the program measured beside it).
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [] {});
  timer.start(200);
  return app.exec();
}
