/*
 * Shows a message at its resting position, lets FloatStep move it each frame, and hides it again
 * when a timer fires.
 */
#include "flow/text_animation.h"

#include "flow/float_motion.h"

namespace game {
using namespace qf;

void TextAnimation::Start() {
  // StartAnimationNow can run before the engine's Start; the guard keeps a later Start from
  // recording an already moved position as the resting one.
  if (started_) return;
  started_ = true;
  if (auto* rt = GetComponent<RectTransform>()) DefaultPos = rt->anchoredPosition;
}

void TextAnimation::StartAnimationNow(const std::string& S) {
  Start();
  if (T) T->text = S;
  if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = DefaultPos;
  if (CG) CG->alpha = 1.0f;
  StartAnimation = true;
  Invoke(&TextAnimation::StopAnimation, 4.0f);
}

void TextAnimation::StopAnimation() {
  StartAnimation = false;
  if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = DefaultPos;
  if (CG) CG->alpha = 0.0f;
}

void TextAnimation::Update() {
  if (StartAnimation) FloatStep(*this, CG.get(), SpeedUp, SpeedFade);
}

}  // namespace game
