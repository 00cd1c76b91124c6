/*
 * Finds the popup that opened last and hands it the back press. Track stamps a popup with a rising
 * number when it is first seen open, Topmost picks the highest stamp among the open ones, and
 * Press closes that one or runs RootAction. Update calls Track every frame because opening order
 * is known only from these passes.
 */
#include "flow/back_key.h"

#include "platform/input/input.h"
#include "platform/services/rewarded_ad.h"

namespace game {
using namespace qf;

bool Back_Closable::Open() const {
  if (isDestroying()) return false;
  return IsOpen ? IsOpen() : gameObject()->activeInHierarchy();
}

void Back_Closable::Back() {
  if (OnBack) OnBack();
  else gameObject()->SetActive(false);
}

Back_Closable* Back_Key::Make(GameObject* popup, std::function<void()> onBack, std::function<bool()> isOpen) {
  if (!popup) return nullptr;
  auto* c = popup->AddComponent<Back_Closable>();
  c->OnBack = std::move(onBack);
  c->IsOpen = std::move(isOpen);
  return c;
}

void Back_Key::Track() {
  // Closed popups must be visited too: clearing wasOpen_ is what earns a popup a new stamp when it
  // reopens.
  for (Back_Closable* c : Engine::Current().FindObjectsOfType<Back_Closable>(true)) {
    bool open = c->Open();
    if (open && !c->wasOpen_) c->openedAt_ = ++stamp_;
    c->wasOpen_ = open;
  }
}

Back_Closable* Back_Key::Topmost() {
  // Refreshes the state first, so a direct call to Press does not act on last frame's popups.
  Track();
  Back_Closable* top = nullptr;
  for (Back_Closable* c : Engine::Current().FindObjectsOfType<Back_Closable>(true))
    if (c->wasOpen_ && (!top || c->openedAt_ >= top->openedAt_)) top = c;
  return top;
}

bool Back_Key::Press() {
  if (Back_Closable* top = Topmost()) {
    top->Back();
    return true;
  }
  if (!RootAction) return false;
  RootAction();
  return true;
}

void Back_Key::Update() {
  Track();
  // The phone's back button acts when it is let go.
  if (!Input::GetKeyUp(KeyCode::Escape)) return;
  // The back key of a showing video closes the video, not the screen under it.
  if (RewardedAdNetwork* ads = RewardedAdNetwork::Get(); ads && ads->IsShowing()) return;
  Press();
}

}  // namespace game
