#pragma once
// The desktop backend: every service that needs a screen, a browser, a cursor or the
// clock, on Qt. The display-free services (store, INI engine, files, system information)
// are the real ones shared with the other backends; the program fills them beside these.

#include <memory>

#include "platform/platform.h"
#include "platform/posix_shell.h"
#include "platform/qt/qt_browser.h"
#include "platform/qt/qt_capture.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_file_watch.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_status_server.h"
#include "platform/qt/qt_web_fetch.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/single_instance.h"

namespace pav::platform::qt {

// Needs a QApplication that outlives it.
class QtPlatform {
 public:
  QtPlatform();
  ~QtPlatform();

  // Points the members of p at the Qt services.
  void Fill(Platform& p);

  QtClock clock;
  QtTimers timers;
  QtEventQueue events;
  QtCursor cursor;
  QtWindowSystem windows;
  QtBrowsers browsers{windows};
  PosixShell shell;
  QtScreenCapture capture;
  QtPictures pictures;
  QtDialogs dialogs;
  QtScreenSaverServices screenSaver;
  QtShutdown shutdown;
  QtNetwork network;
  LinuxNoDataProtection protection;
  QtFileWatch fileWatch;
  QtWebFetch web;
  OnDemandStatusServer statusServer;
  SingleInstance instance{
      [this](const std::string& caption) { return windows.RaiseOwnWindow(caption); },
      [this] { return capture.ScreenPng(0); }};
};

}  // namespace pav::platform::qt
