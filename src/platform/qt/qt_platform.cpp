#include "platform/qt/qt_platform.h"

namespace pav::platform::qt {

QtPlatform::QtPlatform() {
  // The main timer rests only while a moved pointer would wake the program.
  timers.RestOnlyWhile([this] { return cursor.MotionReported(); });
  windows.raiseOtherInstance = [this](const std::string& caption) {
    return instance.AskRunningCopy(caption);
  };
}

QtPlatform::~QtPlatform() = default;

void QtPlatform::Fill(Platform& p) {
  p.clock = &clock;
  p.timers = &timers;
  p.events = &events;
  p.cursor = &cursor;
  p.windows = &windows;
  p.browsers = &browsers;
  p.shell = &shell;
  p.capture = &capture;
  p.pictures = &pictures;
  p.dialogs = &dialogs;
  p.screenSaver = &screenSaver;
  p.shutdown = &shutdown;
  p.network = &network;
  p.protection = &protection;
  p.fileWatch = &fileWatch;
  p.web = &web;
  p.statusServer = &statusServer;
}

}  // namespace pav::platform::qt
