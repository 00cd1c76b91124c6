/*
 * Eases a highlight towards PosRight each frame and puts it back at PosLeft when it gets close, or
 * when the component is disabled.
 */
#include "flow/shine_script.h"

namespace game {
using namespace qf;

void ShineScript::ResetShine() {
  if (ImShine && PosLeft) ImShine->anchoredPosition = PosLeft->anchoredPosition;
  CurrentPos = ImShine ? ImShine->anchoredPosition.x : 0.0f;
}

void ShineScript::Start() {
  ResetShine();
  if (IsRewardedButton) SetEnabled(false);
}

void ShineScript::Update() {
  if (!ImShine || !PosRight) return;
  float x = Mathf::Lerp(ImShine->anchoredPosition.x, PosRight->anchoredPosition.x, Speed * Time::deltaTime());
  ImShine->anchoredPosition.x = x;
  CurrentPos = x;
  // Each step covers a fraction of the remaining distance, so the sweep slows near the end; the
  // 0.2 margin restarts it there.
  if (x > PosRight->anchoredPosition.x - 0.2f) ResetShine();
}

void ShineScript::OnDisable() { ResetShine(); }

}  // namespace game
