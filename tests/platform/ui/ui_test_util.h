// Shared fixture for interface tests: an engine with input and interface systems on a 1280x720
// screen, and helpers that press the screen through simulated touches.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace qf::test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1280, 720);
    engine.AddSystem<InputSystem>();
    ui = engine.AddSystem<UiSystem>();
  }

  static Vector2 Center(const Component* c) {
    auto corners = c->GetComponent<RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  }
  void Tap(Vector2 at, int finger = 0) {
    Input::SimulateTouchBegin(finger, at);
    engine.RunFrames(1);
    Input::SimulateTouchEnd(finger);
    engine.RunFrames(1);
  }
  // Presses, moves in `steps` frames by `delta` in total, and lifts.
  void Drag(Vector2 from, Vector2 delta, int steps = 10, int finger = 0) {
    Input::SimulateTouchBegin(finger, from);
    engine.RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
      Input::SimulateTouchMove(finger, from + delta * (static_cast<float>(i) / steps));
      engine.RunFrames(1);
    }
    Input::SimulateTouchEnd(finger);
    engine.RunFrames(1);
  }

  Engine engine;
  UiSystem* ui = nullptr;
};

}  // namespace qf::test
