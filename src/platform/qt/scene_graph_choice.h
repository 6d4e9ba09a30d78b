#pragma once
// Which scene graph draws the browser views. Each view draws through a Qt Quick widget; with
// OpenGL that widget keeps an offscreen target and a depth buffer of its own, and the engine
// a picture of the page and its texture, all full-screen. Where the only OpenGL is a
// software rasteriser (Mesa's llvmpipe under a virtual display or on a box without a
// driver) those buffers sit in the program's own memory and buy nothing: Qt Quick's
// software scene graph draws the same pixels without them. Everywhere else OpenGL stays.
//
// QT_QUICK_BACKEND set by whoever starts the program wins ("software", or "rhi" for the
// default OpenGL): the choice is then Qt's own.

#include <QString>

namespace pav::platform::qt {

enum class SceneGraph { OpenGL, Software };

// True for the renderer string (GL_RENDERER) of a rasteriser that runs on the processor.
bool IsSoftwareRasteriser(const QString& renderer);

// What the environment and the machine's OpenGL call for, and the line that says why.
struct SceneGraphChoice {
  SceneGraph graph = SceneGraph::OpenGL;
  bool forced = false;  // QT_QUICK_BACKEND was set: Qt decides, nothing is set here
  QString reason;
};

// renderer: GL_RENDERER of the machine's OpenGL, empty when none could be made current.
SceneGraphChoice ChooseSceneGraph(const QString& environment, const QString& renderer);

// Reads the environment and the OpenGL of the application's shared context, sets the
// choice (before the first view is made) and logs one line naming it. Call once, after the
// application object exists.
SceneGraph ApplySceneGraphChoice();

}  // namespace pav::platform::qt
