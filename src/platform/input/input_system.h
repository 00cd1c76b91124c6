// InputSystem: the engine system that feeds the frame's input picture. At each frame begin it
// ages the previous frame, polls SDL (when SDL video is running) and then applies the simulated
// input queued since the last frame, so tests and the course bot press things through the same
// path as the player. Without SDL video (unit tests) only simulated input arrives.
// The mouse acts as one finger where no touch screen is in use; SDL's mouse events synthesised
// from touches are ignored so a finger is never counted twice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/input/input_state.h"

union SDL_Event;

namespace qf {

class InputSystem final : public EngineSystem {
 public:
  using RawListener = std::function<void(const SDL_Event&)>;

  void OnFrameBegin() override;

  const InputState& state() const { return state_; }
  InputState& state() { return state_; }

  // Every polled SDL event is handed to the listeners first (window events for the renderer).
  int AddRawEventListener(RawListener listener);
  void RemoveRawEventListener(int id);

  // Simulated input, applied in order at the next frame begin.
  void SimulateTouchBegin(int fingerId, Vector2 position);
  void SimulateTouchMove(int fingerId, Vector2 position);
  void SimulateTouchEnd(int fingerId, bool canceled = false);
  void SimulateKey(KeyCode key, bool down);
  void SimulateText(const std::string& utf8);

  // Feeds one SDL event into the state (exposed for tests of the translation).
  void HandleSdlEvent(const SDL_Event& event);

 private:
  struct Simulated {
    enum class Kind { Begin, Move, End, Cancel, KeyDown, KeyUp, Text } kind;
    int fingerId = 0;
    Vector2 position{0.0f};
    KeyCode key = KeyCode::None;
    std::string text;
  };
  void ApplySimulated();

  InputState state_;
  std::vector<Simulated> queue_;
  std::vector<std::pair<int, RawListener>> listeners_;
  int nextListener_ = 1;
};

}  // namespace qf
