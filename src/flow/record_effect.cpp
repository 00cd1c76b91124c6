/*
 * Registers, under a name, a builder for a gold ring driven by Ring_Animation. Repeated calls
 * return early, so several screens may ask for it.
 */
#include "flow/record_effect.h"

#include "flow/ring_animation.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {
using namespace qf;

void RegisterRecordEffect() {
  if (Resources::Has("BestRecord")) return;
  Resources::Register("BestRecord", [] {
    Image* ring = UiFactory::CreateImage("BestRecord", nullptr, UiSprites::Ring(128, 10), UiTheme::Gold());
    ring->rectTransform()->sizeDelta = {150, 150};
    ring->raycastTarget = false;
    Ring_Animation* anim = ring->gameObject()->AddComponent<Ring_Animation>();
    anim->Im = ring;
    // From scale 1, growing to 1.35 at 0.5 per second takes 0.7 s, inside the 1 s cycle.
    anim->MaxScale = 1.35f;
    anim->SpeedScale = 0.5f;
    anim->SpeedColor = 1.5f;
    anim->LifeSpan = 1.0f;
    Destroy(ring->gameObject(), 3.0f);
    return ring->gameObject();
  });
}

}  // namespace game
