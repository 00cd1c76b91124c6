// Screenshots for people to look at. A test installs a headless renderer only when
// QF_MENU_SCREENSHOTS is set (the suite runs without GL work otherwise); SaveScreenshot writes into
// $QF_SCREENSHOT_DIR, else the temporary folder's quillfen-screens/, and does nothing without a renderer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace qf::testing {

// A headless renderer when screenshots are asked for and GL is there, else nullptr.
inline RenderSystem* InstallScreenshotRenderer(Engine& engine) {
  if (!std::getenv("QF_MENU_SCREENSHOTS")) return nullptr;
  RenderOptions o;
  o.headless = true;
  std::string error;
  RenderSystem* render = RenderSystem::Install(engine, o, &error);
  return render && render->hasGL() ? render : nullptr;
}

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
