/*
 * Input stops at once, while Update lowers the alpha; at Speed 1.5 a full fade takes about 0.67 s,
 * well before Deactivate.
 */
#include "flow/fade_out_canvas_group.h"

namespace game {
using namespace qf;

void FadeOutCanvasGroup::DisableNow() {
  IsOver = true;
  if (CG) CG->interactable = false;
  if (auto* raycaster = GetComponent<GraphicRaycaster>()) raycaster->SetEnabled(false);
  Invoke(&FadeOutCanvasGroup::Deactivate, 2.0f);
}

void FadeOutCanvasGroup::Update() {
  if (IsOver && CG) CG->alpha = Mathf::MoveTowards(CG->alpha, 0.0f, Speed * Time::deltaTime());
}

}  // namespace game
