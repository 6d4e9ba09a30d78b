#pragma once
// The program on the desktop backend for the tools that photograph its windows
// (pavorel-help-shots, the window gallery test): real windows, files and resources, a
// settings store in memory (never the user's own), the tool bars' and dialogs' seams in
// place and a sample presentation that shows what each tab is for. Needs a QApplication
// that outlives it; call PrepareEnvironment before making that application.

#include "app/program.h"
#include "help/help_resources.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "platform/real_services.h"

namespace pav::studio {

class WindowStudio {
 public:
  WindowStudio();
  // The windows go first: a window's widget lets go of the model it shows as it ends.
  ~WindowStudio();
  WindowStudio(const WindowStudio&) = delete;
  WindowStudio& operator=(const WindowStudio&) = delete;

  // The browser engine refuses to start as root with its sandbox on.
  static void PrepareEnvironment();

  // The widget that shows a window's model, or null when it is not attached.
  platform::qt::WindowWidget* WidgetOf(const ui::Window& window) const;

  platform::qt::QtPlatform backend;
  platform::RealServices services{":memory:"};
  help::EmbeddedResources resources;
  platform::Platform platform{Filled()};
  app::Program program{platform};

  // Fills a presentation and settings that show what each tab is for.
  void UseSample();

 private:
  platform::Platform Filled();
};

}  // namespace pav::studio
