// EngineSystem: a module the frame loop drives (input, physics, rendering, interface, audio).
// Systems are owned by the Engine and called in the order they were added at each hook.
#pragma once

namespace qf {

class GameObject;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFrameBegin() {}             // poll input
  virtual void OnFixedStep(float dt) {}      // after FixedUpdate: physics step and its callbacks
  virtual void OnRender() {}                 // after LateUpdate
  virtual void OnInterface() {}              // after OnRender: interface layout and drawing
  virtual void OnFramePresent() {}           // after end-of-frame routines: swap buffers
  virtual void OnSceneUnloading() {}         // before the old scene's objects are destroyed
};

}  // namespace qf
