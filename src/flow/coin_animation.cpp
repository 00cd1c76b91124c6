/*
 * Replays a coin's rise and fade from its remembered place, with Update moving it until the timed
 * stop.
 */
#include "flow/coin_animation.h"

#include "flow/float_motion.h"

namespace game {
using namespace qf;

void CoinAnimation::Start() {
  if (started_) return;
  started_ = true;
  if (auto* rt = GetComponent<RectTransform>()) DefaultPos = rt->anchoredPosition;
}

void CoinAnimation::StartAnimationNow() {
  // Records the resting place before the coin first moves; the started_ guard keeps a later Start
  // from recording a moved one.
  Start();
  if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = DefaultPos;
  if (CG) CG->alpha = 1.0f;
  StartAnimation = true;
  Invoke(&CoinAnimation::StopAnimation, 4.0f);
}

void CoinAnimation::Update() {
  if (StartAnimation) FloatStep(*this, CG.get(), SpeedUp, SpeedFade);
}

}  // namespace game
