// Frame time of the current engine. deltaTime is scaled by timeScale (0 freezes the game);
// inside FixedUpdate and physics callbacks deltaTime reads fixedDeltaTime.
#pragma once

namespace qf {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float time();            // scaled seconds since the engine started
  static float unscaledTime();    // real frame time accumulated
  static float realtimeSinceStartup();
  static long long frameCount();
};

}  // namespace qf
