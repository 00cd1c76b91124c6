// Saves a screenshot for people to look at: into $QF_SCREENSHOT_DIR, else the temporary folder's
// quillfen-screens/. Does nothing without a renderer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace qf::testing {

inline void SaveScreenshot(Engine& engine, RenderSystem* render, const std::string& name) {
  if (!render) return;
  render->RequestDraw();  // a run that draws only captured frames draws this one whole
  engine.RunFrames(1);
  const char* d = std::getenv("QF_SCREENSHOT_DIR");
  std::string dir = d && *d ? d : (std::filesystem::temp_directory_path() / "quillfen-screens").string();
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(render->SaveScreenshot(dir + "/" + name + ".png", &error)) << error;
}

}  // namespace qf::testing
