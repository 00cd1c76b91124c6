// RenderSettings: scene-wide look — ambient light, sky gradient and fog. Process-wide values
// (one scene renders at a time); scene builders set them, Reset() returns to the defaults.
#pragma once

#include "platform/core/math.h"

namespace qf {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettingsState {
  Color ambientLight = Color::Hex(0x8C97A8);       // light from the sky half
  Color ambientGroundColor = Color::Hex(0x5A5146);  // light from below (hemisphere ambient)
  float ambientIntensity = 1.0f;
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor = Color::Hex(0xC9DDEE);
  float fogDensity = 0.01f;
  float fogStartDistance = 30.0f;
  float fogEndDistance = 300.0f;
  // Sky gradient drawn by cameras that clear to the skybox.
  Color skyTopColor = Color::Hex(0x3F7FD0);
  Color skyHorizonColor = Color::Hex(0xC9DDEE);
  Color skyGroundColor = Color::Hex(0x8A9AA8);
};

class RenderSettings {
 public:
  static RenderSettingsState& state();
  static void Reset();

  static Color ambientLight() { return state().ambientLight; }
  static void SetAmbientLight(const Color& c) { state().ambientLight = c; }
  static bool fog() { return state().fog; }
  static void SetFog(bool on) { state().fog = on; }
  static Color fogColor() { return state().fogColor; }
  static void SetFogColor(const Color& c) { state().fogColor = c; }
  static float fogDensity() { return state().fogDensity; }
  static void SetFogDensity(float d) { state().fogDensity = d; }
  static FogMode fogMode() { return state().fogMode; }
  static void SetFogMode(FogMode m) { state().fogMode = m; }
  static float fogStartDistance() { return state().fogStartDistance; }
  static float fogEndDistance() { return state().fogEndDistance; }
  static void SetFogDistances(float start, float end) {
    state().fogStartDistance = start;
    state().fogEndDistance = end;
  }
};

}  // namespace qf
