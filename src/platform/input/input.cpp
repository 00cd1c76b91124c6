#include "platform/input/input.h"

#include "platform/core/debug.h"
#include "platform/core/engine.h"

namespace qf {
namespace {
const InputState* State() {
  InputSystem* s = Input::system();
  return s ? &s->state() : nullptr;
}
InputSystem* ForSimulation() {
  InputSystem* s = Input::system();
  if (!s) Debug::LogWarning("simulated input ignored: no InputSystem in this engine");
  return s;
}
}  // namespace

InputSystem* Input::system() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<InputSystem>() : nullptr;
}

int Input::touchCount() {
  auto* s = State();
  return s ? s->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
  auto* s = State();
  if (!s || index < 0 || index >= s->touchCount()) return Touch{};
  return s->touch(index);
}
bool Input::touchSupported() { return true; }

bool Input::GetMouseButton(int b) {
  auto* s = State();
  return s && s->mouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
  auto* s = State();
  return s && s->mouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
  auto* s = State();
  return s && s->mouseButtonUp(b);
}
Vector2 Input::mousePosition() {
  auto* s = State();
  return s ? s->mousePosition() : Vector2(0.0f);
}
Vector2 Input::mouseScrollDelta() {
  auto* s = State();
  return s ? s->scrollDelta() : Vector2(0.0f);
}

bool Input::GetKey(KeyCode k) {
  auto* s = State();
  return s && s->key(k);
}
bool Input::GetKeyDown(KeyCode k) {
  auto* s = State();
  return s && s->keyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
  auto* s = State();
  return s && s->keyUp(k);
}
bool Input::anyKey() {
  auto* s = State();
  return s && s->anyKey();
}

std::string Input::inputString() {
  auto* s = State();
  return s ? s->typedText() : std::string();
}

bool Input::multiTouchEnabled() {
  auto* s = State();
  return !s || s->multiTouchEnabled;
}
void Input::SetMultiTouchEnabled(bool enabled) {
  if (auto* s = system()) s->state().multiTouchEnabled = enabled;
}

void Input::SimulateTouchBegin(int id, Vector2 p) {
  if (auto* s = ForSimulation()) s->SimulateTouchBegin(id, p);
}
void Input::SimulateTouchMove(int id, Vector2 p) {
  if (auto* s = ForSimulation()) s->SimulateTouchMove(id, p);
}
void Input::SimulateTouchEnd(int id) {
  if (auto* s = ForSimulation()) s->SimulateTouchEnd(id, false);
}
void Input::SimulateTouchCancel(int id) {
  if (auto* s = ForSimulation()) s->SimulateTouchEnd(id, true);
}
void Input::SimulateKeyDown(KeyCode k) {
  if (auto* s = ForSimulation()) s->SimulateKey(k, true);
}
void Input::SimulateText(const std::string& utf8) {
  if (auto* s = ForSimulation()) s->SimulateText(utf8);
}
void Input::SimulateKeyUp(KeyCode k) {
  if (auto* s = ForSimulation()) s->SimulateKey(k, false);
}

}  // namespace qf
