#include "platform/input/input_system.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/application.h"

namespace qf {
namespace {
constexpr int64_t kMouseSource = int64_t{1} << 61;
constexpr int64_t kSimulatedBase = int64_t{1} << 62;

int64_t FingerSource(SDL_TouchID device, SDL_FingerID finger) {
  return static_cast<int64_t>((static_cast<uint64_t>(device) * 1000003u + static_cast<uint64_t>(finger)) &
                              ((uint64_t{1} << 60) - 1));
}

KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: return KeyCode::None;
  }
}

// Window coordinates (top-left origin, in window points) to screen pixels, bottom-left origin.
Vector2 WindowToScreen(Uint32 windowId, int x, int y) {
  float sx = 1.0f, sy = 1.0f;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(Screen::width()) / ww;
      sy = static_cast<float>(Screen::height()) / wh;
    }
  }
  return {x * sx, Screen::height() - y * sy};
}

Vector2 FingerToScreen(float nx, float ny) {
  return {nx * Screen::width(), (1.0f - ny) * Screen::height()};
}
}  // namespace

void InputSystem::OnFrameBegin() {
  state_.BeginFrame();
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(e);
      HandleSdlEvent(e);
    }
  }
  ApplySimulated();
}

void InputSystem::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: Application::Quit(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat) state_.Key(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: state_.TypeText(e.text.text); break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      state_.MouseMove(WindowToScreen(e.motion.windowID, e.motion.x, e.motion.y));
      state_.TouchMove(kMouseSource, state_.mousePosition());
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p = WindowToScreen(e.button.windowID, e.button.x, e.button.y);
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
              : e.button.button == SDL_BUTTON_MIDDLE                                   ? 2
                                                                                      : -1;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      state_.MouseButton(b, down, p);
      if (b == 0) {
        if (down) state_.TouchDown(kMouseSource, p);
        else state_.TouchUp(kMouseSource, p);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      state_.MouseWheel({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      break;
    case SDL_FINGERDOWN:
      state_.TouchDown(FingerSource(e.tfinger.touchId, e.tfinger.fingerId), FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      state_.TouchMove(FingerSource(e.tfinger.touchId, e.tfinger.fingerId), FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      state_.TouchUp(FingerSource(e.tfinger.touchId, e.tfinger.fingerId), FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state_.CancelAllTouches();
      break;
    case SDL_APP_WILLENTERBACKGROUND: state_.CancelAllTouches(); break;
    default: break;
  }
}

int InputSystem::AddRawEventListener(RawListener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void InputSystem::RemoveRawEventListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void InputSystem::SimulateTouchBegin(int fingerId, Vector2 p) {
  queue_.push_back({Simulated::Kind::Begin, fingerId, p});
}
void InputSystem::SimulateTouchMove(int fingerId, Vector2 p) {
  queue_.push_back({Simulated::Kind::Move, fingerId, p});
}
void InputSystem::SimulateTouchEnd(int fingerId, bool canceled) {
  queue_.push_back({canceled ? Simulated::Kind::Cancel : Simulated::Kind::End, fingerId});
}
void InputSystem::SimulateKey(KeyCode key, bool down) {
  queue_.push_back({down ? Simulated::Kind::KeyDown : Simulated::Kind::KeyUp, 0, {}, key});
}

void InputSystem::SimulateText(const std::string& utf8) {
  Simulated s{Simulated::Kind::Text};
  s.text = utf8;
  queue_.push_back(std::move(s));
}

void InputSystem::ApplySimulated() {
  auto ops = std::move(queue_);
  queue_.clear();
  for (const Simulated& s : ops) {
    int64_t src = kSimulatedBase + s.fingerId;
    switch (s.kind) {
      case Simulated::Kind::Begin: state_.TouchDown(src, s.position, s.fingerId); break;
      case Simulated::Kind::Move: state_.TouchMove(src, s.position); break;
      case Simulated::Kind::End:
      case Simulated::Kind::Cancel: {
        Vector2 at{0.0f};
        for (int i = 0; i < state_.touchCount(); ++i)
          if (state_.touch(i).fingerId == s.fingerId) at = state_.touch(i).position;
        state_.TouchUp(src, at, s.kind == Simulated::Kind::Cancel);
        break;
      }
      case Simulated::Kind::KeyDown: state_.Key(s.key, true); break;
      case Simulated::Kind::KeyUp: state_.Key(s.key, false); break;
      case Simulated::Kind::Text: state_.TypeText(s.text); break;
    }
  }
}

}  // namespace qf
