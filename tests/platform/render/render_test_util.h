// Shared pieces of the rendering tests: an engine with a headless render system, skipping when
// the machine cannot make a GL context.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace qf::test {

struct HeadlessRenderer {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  RenderSystem* system = nullptr;
  std::string error;

  explicit HeadlessRenderer(int w = 640, int h = 360) {
    RenderOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    system = RenderSystem::Install(*engine, o, &error);
  }
  bool hasGL() const { return system && system->hasGL(); }

  struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Pixel at screen coordinates (origin bottom-left, like Camera's).
    Color At(float x, float y) const {
      int px = std::clamp(static_cast<int>(x), 0, w - 1), py = std::clamp(h - 1 - static_cast<int>(y), 0, h - 1);
      const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
      return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    }
  };
  Frame Read() {
    Frame f;
    std::string why;
    EXPECT_TRUE(system->ReadPixels(&f.rgba, &f.w, &f.h, &why)) << why;
    return f;
  }
};

#define QF_REQUIRE_GL(r)                                                                   \
  if (!(r).hasGL()) GTEST_SKIP() << "no GL context on this machine (" << (r).error << ")"

}  // namespace qf::test
