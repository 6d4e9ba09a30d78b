#include "programs/window-studio/window_studio.h"

#include <unistd.h>

#include <QtGlobal>

namespace pav::studio {

WindowStudio::WindowStudio() = default;

WindowStudio::~WindowStudio() {
  backend.windows.DetachAll();
}

void WindowStudio::PrepareEnvironment() {
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

platform::qt::WindowWidget* WindowStudio::WidgetOf(const ui::Window& window) const {
  return backend.windows.WidgetOf(window);
}

platform::Platform WindowStudio::Filled() {
  platform::Platform filled;
  backend.Fill(filled);
  services.Fill(filled);
  filled.resources = &resources;
  return filled;
}

void WindowStudio::UseSample() {
  document::Presentation& s = program.presentation;
  s.FilePath = "/home/ada/Documents/window.pvx";
  s.HomeURL = "https://pavorel.example.org/";
  s.DefaultTime = 10;
  s.Pages = {{"https://pavorel.example.org/", true, 10},
             {"https://www.example.org/offers/", false, 20},
             {"/home/ada/Documents/welcome.html", true, 10}};
  s.Includes = {{"https://pavorel.example.org/"}, {"https://www.example.org/"}, {"file:///"}};
  s.Excludes = {{"https://www.example.org/admin/"}};
  program.settings.EMail = "ada@example.org";
  program.screenSaver.ScreenSaveTimeOut = 300;
  program.reboot.AutoReboot = true;
  program.reboot.RebootHour = 3;
  program.reboot.RebootMinute = 30;
}

}  // namespace pav::studio
