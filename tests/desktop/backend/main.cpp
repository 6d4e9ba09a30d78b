// The backend tests run inside one QApplication on the display the test command gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#include "platform/qt/scene_graph_choice.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest does it to find them) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // The browser engine refuses to run as root with its sandbox on.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The views draw with the scene graph the program would choose here.
  pav::platform::qt::ApplySceneGraphChoice();
  return RUN_ALL_TESTS();
}
