/*
 * Fades in Update from DisableNow until Finish, which puts back the colour Start stored.
 */
#include "flow/fade_out_overlay.h"

#include "flow/color_ease.h"

namespace game {
using namespace qf;

void FadeOutOverlay::Start() {
  if (Im) DefaultCol = Im->color;
  IsOver = false;
}

void FadeOutOverlay::DisableNow() {
  IsOver = true;
  Invoke(&FadeOutOverlay::Finish, 3.5f);
}

void FadeOutOverlay::Update() {
  // Each step starts from the current colour, so the fade slows as it nears ColTrance.
  if (IsOver && Im) Im->color = LerpColor(Im->color, ColTrance, Speed * Time::deltaTime());
}

void FadeOutOverlay::Finish() {
  IsOver = false;
  if (Im) Im->color = DefaultCol;
  gameObject()->SetActive(false);
}

}  // namespace game
