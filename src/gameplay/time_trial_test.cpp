/*
 * Flips Obj on the first frame of a gesture, with IsChecked blocking further flips until a frame
 * without it.
 */
#include "gameplay/time_trial_test.h"

#include "platform/input/input.h"

namespace game {
using namespace qf;

void TimeTrial_Test::Start() {
  if (Obj) Obj->SetActive(false);
  // Three fingers can only be counted with multi-touch on.
  Input::SetMultiTouchEnabled(true);
}

void TimeTrial_Test::Update() {
  if (Input::touchCount() == 3 || Input::GetKeyUp(KeyCode::Backspace)) {
    if (!IsChecked && Obj) Obj->SetActive(!Obj->activeSelf());
    IsChecked = true;
  } else {
    IsChecked = false;
  }
}

}  // namespace game
