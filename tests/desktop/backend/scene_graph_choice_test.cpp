// The scene graph chosen at start from the environment and the machine's OpenGL.
#include "platform/qt/scene_graph_choice.h"

#include <gtest/gtest.h>

using pav::platform::qt::ChooseSceneGraph;
using pav::platform::qt::SceneGraph;

TEST(SceneGraphChoice, SoftwareOnlyWhereOpenGLIsARasteriserOnTheProcessorOrMissingUnlessTold) {
  struct Case {
    const char* environment;
    const char* renderer;
    SceneGraph graph;
    bool forced;
  };
  const Case cases[] = {
      {"", "llvmpipe (LLVM 15.0.6, 256 bits)", SceneGraph::Software, false},
      {"", "softpipe", SceneGraph::Software, false},
      {"", "Software Rasterizer", SceneGraph::Software, false},
      {"", "SwiftShader Device (Subzero) (0x0000C0DE)", SceneGraph::Software, false},
      {"", "", SceneGraph::Software, false},  // no OpenGL at all
      {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", SceneGraph::OpenGL, false},
      // A driver built with LLVM is still a graphics card.
      {"", "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", SceneGraph::OpenGL,
       false},
      {"", "NVIDIA GeForce GTX 1050/PCIe/SSE2", SceneGraph::OpenGL, false},
      // Whoever starts the program decides, whatever the machine has.
      {"software", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", SceneGraph::Software, true},
      {"rhi", "llvmpipe (LLVM 15.0.6, 256 bits)", SceneGraph::OpenGL, true},
  };
  for (const Case& c : cases) {
    const auto choice =
        ChooseSceneGraph(QString::fromUtf8(c.environment), QString::fromUtf8(c.renderer));
    EXPECT_EQ(choice.graph, c.graph) << c.environment << " / " << c.renderer;
    EXPECT_EQ(choice.forced, c.forced) << c.environment << " / " << c.renderer;
    EXPECT_FALSE(choice.reason.isEmpty());
  }
}
