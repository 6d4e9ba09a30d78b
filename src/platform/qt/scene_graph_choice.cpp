#include "platform/qt/scene_graph_choice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "platform/log.h"

namespace pav::platform::qt {

namespace {

// The renderer of the context Qt shares with the browser engine (made at start-up, as the
// engine needs it), or empty when there is none or it cannot be made current.
QString SharedContextRenderer() {
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  if (!shared || !shared->isValid()) return {};
  QOffscreenSurface surface;
  surface.setFormat(shared->format());
  surface.create();
  if (!surface.isValid() || !shared->makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(shared->functions()->glGetString(GL_RENDERER));
  QString renderer = name ? QString::fromUtf8(name) : QString();
  shared->doneCurrent();
  return renderer;
}

}  // namespace

bool IsSoftwareRasteriser(const QString& renderer) {
  // Mesa's llvmpipe and softpipe, its older swrast ("Software Rasterizer"), Google's
  // SwiftShader.
  static const char* const kNames[] = {"llvmpipe", "softpipe", "software rasterizer",
                                       "swiftshader"};
  for (const char* name : kNames) {
    if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
  }
  return false;
}

SceneGraphChoice ChooseSceneGraph(const QString& environment, const QString& renderer) {
  SceneGraphChoice choice;
  if (!environment.isEmpty()) {
    choice.forced = true;
    choice.graph = environment.compare(QLatin1String("software"), Qt::CaseInsensitive) == 0
                       ? SceneGraph::Software
                       : SceneGraph::OpenGL;
    choice.reason = QStringLiteral("QT_QUICK_BACKEND=%1").arg(environment);
  } else if (renderer.isEmpty()) {
    choice.graph = SceneGraph::Software;
    choice.reason = QStringLiteral("no OpenGL");
  } else {
    choice.graph = IsSoftwareRasteriser(renderer) ? SceneGraph::Software : SceneGraph::OpenGL;
    choice.reason = QStringLiteral("OpenGL renderer %1").arg(renderer);
  }
  return choice;
}

SceneGraph ApplySceneGraphChoice() {
  const QString environment = qEnvironmentVariable("QT_QUICK_BACKEND");
  const SceneGraphChoice choice =
      ChooseSceneGraph(environment, environment.isEmpty() ? SharedContextRenderer() : QString());
  if (!choice.forced) {
    QQuickWindow::setGraphicsApi(choice.graph == SceneGraph::Software
                                     ? QSGRendererInterface::Software
                                     : QSGRendererInterface::OpenGL);
  }
  // Software is the departure from Qt's default (and turns the engine's OpenGL off): said
  // where an administrator sees it. OpenGL is the normal run.
  Log(choice.graph == SceneGraph::Software ? LogLevel::Notice : LogLevel::Info, "scene graph",
      std::string(choice.graph == SceneGraph::Software ? "software" : "OpenGL") + " (" +
          choice.reason.toStdString() + ")");
  return choice.graph;
}

}  // namespace pav::platform::qt
